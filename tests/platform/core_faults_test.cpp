// Corners of the engine core that once went wrong: lifetimes that reached
// freed memory (each reported under the sanitizer build) and a scene load that
// came a frame early.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/core/scene_system.h"
#include "platform/level/level_loader.h"
#include "platform/time/time.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;
using test::TempDir;

// Counts its steps in `steps`; `witness` shows whether the frame was freed.
Sequence ticking(int* steps, std::shared_ptr<int> witness) {
  for (;;) {
    co_await wait(0.1f);
    ++*steps;
  }
  (void)witness;
}

class Ticker : public Component {
 public:
  static void declareFields(FieldList<Ticker>&) {}
  void awake() override { startSequence(ticking(&steps, witness)); }
  int steps = 0;
  std::shared_ptr<int> witness = std::make_shared<int>(0);
};

// Starts one more run as it leaves the scene.
class LastWords : public Component {
 public:
  static void declareFields(FieldList<LastWords>&) {}
  void onDestroy() override { startSequence(ticking(&steps, witness)); }
  int steps = 0;
  std::shared_ptr<int> witness;
};

TEST(CoreFaults, AnObjectPlacedUnderADestroyedParentGoesWithIt) {
  TempDir assets;
  std::filesystem::create_directories(assets.path() / "templates");
  std::ofstream(assets.path() / "templates/coin.json")
      << R"({"objects": [{"id": "coin", "name": "Coin", "components": [{"type": "Ticker"}]},
                         {"id": "shine", "name": "Shine", "parent": "coin"}]})";
  TempDir data;
  EngineConfig config = test::testConfig(data.path());
  config.assetsDir = assets.path();
  Engine engine(config);
  engine.components().add<Ticker>("Ticker");
  std::string error;
  const Template coin = engine.templates().get("templates/coin.json", &error);
  ASSERT_TRUE(coin) << error;

  enum class How { Create, Reparent, Clone };
  for (How how : {How::Create, How::Reparent, How::Clone}) {
    Scene& scene = engine.startEmptyScene();
    GameObject& enemy = scene.createObject("Enemy");
    scene.destroy(enemy);  // cut earlier in the same frame
    GameObject* placed = nullptr;
    if (how == How::Create) placed = &scene.createObject("Soul", &enemy);
    if (how == How::Reparent) {
      placed = &scene.createObject("Soul");
      placed->setParent(&enemy);
    }
    if (how == How::Clone) placed = &scene.instantiate(coin, Vec3(1, 0, 0), kIdentity, &enemy);
    const Ref<GameObject> handle = *placed;
    EXPECT_FALSE(handle) << int(how);
    EXPECT_EQ(scene.sequences().runningCount(), 0u) << "a clone's components never registered";
    for (int i = 0; i < 3; ++i) engine.runFrame(1.0 / 60);  // the parent is freed after the first
    EXPECT_TRUE(scene.objects().empty()) << int(how);
  }
}

TEST(CoreFaults, ADestroyedObjectIsNotTakenAsAChild) {
  EngineFixture f;
  GameObject& hud = f.scene().createObject("HUD");
  GameObject& coin = f.scene().createObject("Coin");
  f.scene().destroy(coin);
  coin.setParent(&hud);  // a flight that ends on a coin destroyed this frame
  EXPECT_EQ(hud.childCount(), 0u);
  f.frames(1);  // the coin is freed; the HUD must not list it
  EXPECT_EQ(hud.childCount(), 0u);
  f.scene().destroy(hud);
  f.frames(1);
  EXPECT_TRUE(f.scene().objects().empty());
}

TEST(CoreFaults, NoSequenceOutlivesItsOwner) {
  // Added to an object already destroyed: the component reads destroyed at
  // once and never registers, so it starts nothing.
  {
    EngineFixture f;
    GameObject& o = f.scene().createObject("O");
    f.scene().destroy(o);
    Ticker& t = o.addComponent<Ticker>();
    const std::weak_ptr<int> witness = t.witness;
    EXPECT_FALSE(Ref<Ticker>(t));
    EXPECT_EQ(f.scene().sequences().runningCount(), 0u);
    f.frames(30);
    EXPECT_TRUE(witness.expired());
  }
  // Started from onDestroy: the run ends with the component, before it is freed.
  {
    EngineFixture f;
    GameObject& o = f.scene().createObject("O");
    LastWords& w = o.addComponent<LastWords>();
    auto witness = std::make_shared<int>(0);
    w.witness = witness;
    f.scene().destroy(o);
    EXPECT_EQ(f.scene().sequences().runningCount(), 0u);
    f.frames(30);
    EXPECT_EQ(witness.use_count(), 1) << "the run's frame was freed";
  }
}

// Stands for a HUD button: a press seen in the frame's input asks for a load.
class LoadButton : public SceneSystem {
 public:
  LoadButton(Engine& engine, int64_t pressFrame) : engine_(engine), pressFrame_(pressFrame) {}
  void frameInput() override {
    if (Time::frameCount() == pressFrame_) engine_.loadScene(0);
  }

 private:
  Engine& engine_;
  int64_t pressFrame_;
};

class UpdateCounter : public Component {
 public:
  static void declareFields(FieldList<UpdateCounter>&) {}
  void update() override { ++updates; }
  int updates = 0;
};

TEST(CoreFaults, ALoadAskedForInAFramesInputHappensInTheNextFrame) {
  TempDir assets;
  std::filesystem::create_directories(assets.path() / "scenes");
  std::ofstream(assets.path() / "build.json") << R"({"scenes": ["scenes/next.json"]})";
  std::ofstream(assets.path() / "scenes/next.json") << R"({"objects": [{"id": "next"}]})";
  TempDir data;
  EngineConfig config = test::testConfig(data.path());
  config.assetsDir = assets.path();
  Engine engine(config);
  std::string error;
  ASSERT_TRUE(engine.readBuildList(&error)) << error;
  Scene& playing = engine.startEmptyScene(3);
  playing.addSystem(std::make_unique<LoadButton>(engine, 2));
  UpdateCounter& counter = playing.createObject("Hero").addComponent<UpdateCounter>();

  engine.runFrame(1.0 / 60);
  engine.runFrame(1.0 / 60);  // the press: the scene that showed the button plays this frame out
  EXPECT_EQ(engine.activeBuildIndex(), 3);
  EXPECT_EQ(counter.updates, 2);
  engine.runFrame(1.0 / 60);
  EXPECT_EQ(engine.activeBuildIndex(), 0);
}

}  // namespace
}  // namespace dc
