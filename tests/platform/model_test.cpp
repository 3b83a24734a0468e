// Models: what a glTF file loads as, the node tree a Model builds, the
// refusal of broken files, the cache, and the game's own model files.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include <fstream>
#include <functional>

#include "platform/animation/animation.h"
#include "platform/animation/animation_setup.h"
#include "platform/render_data/model.h"
#include "platform/render_data/skinned_mesh.h"
#include "support/arm_model.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The parent directories are made first, since an ofstream creates files but not directories.
// Binary mode keeps the bytes as given, and the temporary stream closes at the end of its
// statement, so the text is on disk when the function returns.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Loads the shared test model from memory. The check is an EXPECT because a gtest ASSERT cannot
// stand in a function that returns a value; after a failure the caller receives null, so a test
// that reads through the result asserts it first.
std::shared_ptr<const ModelAsset> arm() {
  std::string error;
  auto asset = loadModelFromMemory(test::armGltf(), "models/arm.gltf", {}, &error);
  EXPECT_TRUE(asset) << error;
  return asset;
}

TEST(ModelLoading, ReadsNodesMeshesSkinsMaterialsAndClips) {
  auto a = arm();
  ASSERT_TRUE(a);
  ASSERT_EQ(a->nodes.size(), 5u);
  // The nodes run Armature 0, Root 1, Tip 2, Sword 3 and Body 4. The first four form one chain, so
  // only 0 and 4 are roots. The mutations further down rely on this numbering.
  EXPECT_EQ(a->roots, (std::vector<int>{0, 4}));
  EXPECT_EQ(a->nodes[2].name, "Tip");
  EXPECT_EQ(a->nodes[2].parent, 1);
  EXPECT_EQ(a->nodes[2].rest.translation, Vec3(0, 1, 0));

  const ModelNode& body = a->nodes[size_t(a->findNode("Body"))];
  ASSERT_GE(body.skin, 0);
  const ModelSkin& skin = a->skins[size_t(body.skin)];
  // A skin's joints are node indices: 1 is Root and 2 is Tip.
  EXPECT_EQ(skin.joints, (std::vector<int>{1, 2}));
  // The first index picks the joint and the second the column. glm stores matrices by column, so
  // column 3 is the translation, here the opposite of Tip's rest offset of (0, 1, 0).
  EXPECT_EQ(skin.inverseBindMatrices[1][3], Vec4(0, -1, 0, 1));
  const Mesh& mesh = *a->meshes[size_t(body.mesh)].mesh;
  EXPECT_EQ(mesh.positions[1], Vec3(1, 2, 0));
  // A vertex counts joints within its skin's list, not among the nodes. 0 and 1 therefore mean
  // nodes 1 and 2, and the weights below split this vertex evenly between Root and Tip.
  EXPECT_EQ(mesh.joints[2], glm::u16vec4(0, 1, 0, 0));
  EXPECT_EQ(mesh.weights[2], Vec4(0.5f, 0.5f, 0, 0));

  // The mesh entry holds indices into the asset's material list, so the lookup goes from node to
  // mesh to material.
  const Material& m = *a->materials[size_t(a->meshes[size_t(body.mesh)].materials[0])];
  EXPECT_EQ(m.shader().name, "Lumaveil/lit");
  EXPECT_EQ(m.color(), (Color{0.2f, 0.4f, 0.6f, 1}));
  ASSERT_TRUE(m.mainTexture());
  EXPECT_EQ(m.mainTexture()->mimeType, "image/png");
  EXPECT_EQ(m.mainTexture()->encoded.size(), 8u);  // the PNG signature, kept encoded

  ASSERT_EQ(a->clips.size(), 3u);
  const AnimationClip* lift = a->findClip("Lift");
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->duration, 2.0f);
  EXPECT_EQ(lift->channels[1].interpolation, Interpolation::Step);
}

TEST(ModelLoading, ReadsAFileWrittenByHand) {
  std::string error;
  // The first argument is the path on disk; the second is the name that error messages use.
  auto a = loadModel(fs::path(DASHCUT_TEST_DATA) / "models/tile.gltf", "models/tile.gltf", &error);
  ASSERT_TRUE(a) << error;
  ASSERT_EQ(a->meshes.size(), 1u);
  const Mesh& tile = *a->meshes[0].mesh;
  EXPECT_EQ(tile.vertexCount(), 4u);
  // Two triangles share the diagonal from 0 to 2, which is how four vertices make six indices.
  EXPECT_EQ(tile.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(tile.normals[3], Vec3(0, 1, 0));
  EXPECT_EQ(a->materials[0]->color(), (Color{0.5f, 0.75f, 0.25f, 1}));
}

TEST(ModelComponent, BuildsTheNodeTreeAsChildObjects) {
  test::EngineFixture f;
  GameObject& hero = f.scene().createObject("Hero");
  Model& model = hero.addComponent<Model>();
  model.build(arm());

  // Paths start at the object holding the Model, and each glTF parent adds a step, so node 3 ends
  // up four levels below Hero.
  GameObject* sword = f.scene().find("Hero/Armature/Root/Tip/Sword");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->localPosition(), Vec3(0, 0.5f, 0));
  ASSERT_NE(sword->getComponent<MeshFilter>(), nullptr);
  EXPECT_EQ(sword->getComponent<MeshFilter>()->mesh()->name, "SwordMesh");
  ASSERT_NE(sword->getComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(sword->getComponent<MeshRenderer>()->material()->shader().name, "Lumaveil/lit");

  auto* body = f.scene().find("Hero/Body")->getComponent<SkinnedMeshRenderer>();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->skeleton().joints.size(), 2u);
  // Compares addresses: the skeleton must point at the very object built for Tip, because a copy
  // would not follow when that object moves.
  EXPECT_EQ(body->skeleton().joints[1].get(), model.findNode("Tip"));
  EXPECT_EQ(body->sharedMesh()->vertexCount(), 3u);

  // Two instances share the mesh but not the material.
  GameObject& other = f.scene().createObject("Other");
  // Builds from the asset the first model already holds, so no second load can account for a
  // difference between the two.
  other.addComponent<Model>().build(model.asset());
  auto* otherBody = f.scene().find("Other/Body")->getComponent<SkinnedMeshRenderer>();
  EXPECT_EQ(otherBody->sharedMesh(), body->sharedMesh());
  body->material()->setColor(Color{1, 0, 0, 1});
  EXPECT_EQ(otherBody->material()->color(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

// A level on disk: assets/models/arm.gltf and assets/scenes/level.json.
struct LevelOnDisk {
  // The directories are declared before the engine because members are destroyed in reverse order:
  // the engine goes first, while both directory objects still exist.
  test::TempDir assets, data;
  std::unique_ptr<Engine> engine;
  // Both files are written before the engine is built. The model text can be replaced, which lets
  // a test put a broken file at the path its scene names.
  explicit LevelOnDisk(const std::string& scene, const std::string& model = test::armGltf()) {
    writeFile(assets.path() / "models/arm.gltf", model);
    writeFile(assets.path() / "scenes/level.json", scene);
    EngineConfig c = test::testConfig(data.path());
    // The engine reads assets from the temporary directory, so the relative paths in a scene
    // resolve to the files just written.
    c.assetsDir = assets.path();
    engine = std::make_unique<Engine>(c);
    engine->trace().capture();
    installAnimationPoses(*engine);
  }
  bool load(std::string* error) { return engine->loadSceneNow("scenes/level.json", 1, error); }
};

// The level puts Sword directly under Hero at (5, 5, 5) with a renderer of its own. The model must
// adopt that object: its place and position come from the node, while the fields the level set on
// the renderer stay.
TEST(ModelComponent, AnObjectTheLevelPlacesUnderTheModelBecomesTheNodeOfItsName) {
  LevelOnDisk level(R"({"objects": [
    {"id": "hero", "name": "Hero", "components": [{"type": "Model", "fields": {"model": "models/arm.gltf"}}]},
    {"id": "sword", "name": "Sword", "parent": "hero", "position": [5, 5, 5],
     "components": [{"type": "MeshRenderer", "fields": {"castShadows": false}}]}]})");
  std::string error;
  ASSERT_TRUE(level.load(&error)) << error;
  level.engine->runFrame(1.0 / 60);
  Scene& scene = *level.engine->scene();
  GameObject* sword = scene.find("Hero/Armature/Root/Tip/Sword");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(scene.find("Hero")->findChild("Sword"), nullptr);  // moved, not copied
  EXPECT_EQ(sword->localPosition(), Vec3(0, 0.5f, 0));
  // One is the level's MeshRenderer, the other the MeshFilter the model adds. A third would mean
  // the model had added a renderer beside the existing one.
  ASSERT_EQ(sword->components().size(), 2u);
  auto* renderer = sword->getComponent<MeshRenderer>();
  EXPECT_FALSE(renderer->castShadows);
  // The level names no material, so this one comes from the model, though the renderer itself came
  // from the level.
  EXPECT_TRUE(renderer->material());
  EXPECT_EQ(sword->getComponent<MeshFilter>()->mesh()->name, "SwordMesh");
}

// [SECTION] Refusals

struct Broken {
  const char* what;
  // A function rather than a string, so the text is built inside the test that uses it and not
  // while the cases are being listed.
  std::function<std::string()> file;
  // A part of the expected message, searched for anywhere in the error, so a case can give as
  // little as one word.
  const char* problem;
};

// Each call parses the arm model afresh, so a change made for one case cannot reach another.
std::string mutated(const std::function<void(json&)>& change) {
  json doc = json::parse(test::armGltf());
  change(doc);
  return doc.dump();
}

class BrokenModel : public testing::TestWithParam<Broken> {};

TEST_P(BrokenModel, IsRefusedWithTheFileAndTheProblem) {
  const Broken& c = GetParam();
  std::string error;
  auto asset = loadModelFromMemory(c.file(), "models/broken.gltf", {}, &error);
  EXPECT_FALSE(asset);
  // Searching backwards from position 0 can match only at position 0, so this tests that the
  // message starts with the file's name.
  EXPECT_EQ(error.rfind("models/broken.gltf: ", 0), 0u) << error;
  EXPECT_NE(error.find(c.problem), std::string::npos) << error;
}

// Most cases make one change to the arm model. Pointing Sword (3) back at Armature (0) closes the
// loop 0, 1, 2, 3, 0. Cutting the skin to one joint leaves 0 as the only valid joint number, so a
// vertex that names joint 1 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenModel,
    testing::Values(
        Broken{"not JSON", [] { return std::string("{\"asset\": "); }, "JSON"},
        Broken{"accessor past its view",
               [] { return mutated([](json& d) { d["accessors"][0]["count"] = 1000; }); },
               "accessor 0 (1000 elements of 12 bytes, stride 12, at 0) runs past bufferView 0"},
        Broken{"an accessor count no memory holds",
               [] {
                 // The count is far beyond 32 bits, so it must be kept and printed whole. Times 12
                 // bytes it is 4.8e16, which still fits in 64 bits.
                 return mutated(
                     [](json& d) { d["accessors"][0]["count"] = int64_t(4000000000000000); });
               },
               "accessor 0 (4000000000000000 elements of 12 bytes, stride 12, at 0) runs past"},
        Broken{"no such node in a scene",
               [] { return mutated([](json& d) { d["scenes"][0]["nodes"] = {9}; }); },
               "node 9 does not exist"},
        Broken{"a loop of children",
               [] { return mutated([](json& d) { d["nodes"][3]["children"] = {0}; }); },
               "inside a loop of children"},
        Broken{"two parents",
               [] { return mutated([](json& d) {
                      // Node 2 is already a child of node 1, so naming it here as well gives it a
                      // second parent.
                      d["nodes"][0]["children"] = {1, 2};
                    }); },
               "node 2 has two parents"},
        Broken{"a weighted joint the skin lacks",
               [] { return mutated([](json& d) { d["skins"][0]["joints"] = {1}; }); },
               "vertex 1 names joint 1 of a skin with 1"},
        Broken{"no such mesh", [] { return mutated([](json& d) { d["nodes"][4]["mesh"] = 7; }); },
               "node 4 'Body': no mesh 7"},
        Broken{"index past the last vertex",
               [] {
                 // Nine floats make three vertices, so 2 is the highest valid index and 5 lies
                 // past the end.
                 test::GltfBuilder b;
                 const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
                 const int idx = b.shorts({0, 1, 5}, "SCALAR");
                 // The inner mesh call returns the index that the node then refers to; the extra
                 // braces make the primitives a JSON array with a single object in it.
                 b.node({{"mesh",
                          b.mesh({{"primitives",
                                   {{{"attributes", {{"POSITION", pos}}}, {"indices", idx}}}}})}});
                 return b.text();
               },
               "index 5 is past the last vertex"},
        Broken{
            "key times going back",
            [] {
              test::GltfBuilder b;
              b.node({{"name", "A"}});
              // The third key steps back from 2 to 1. There are nine floats, three translations
              // for three keys, so the order of the times is the only thing wrong.
              b.clip("Bad", {{0, "translation", "LINEAR", {0, 2, 1}, {0, 0, 0, 1, 1, 1, 2, 2, 2}}});
              return b.text();
            },
            "key times must increase"},
        Broken{"fewer values than keys",
               [] {
                 test::GltfBuilder b;
                 b.node({{"name", "A"}});
                 // Six floats make only two translations for the three key times.
                 b.clip("Bad", {{0, "translation", "LINEAR", {0, 1, 2}, {0, 0, 0, 1, 1, 1}}});
                 return b.text();
               },
               "2 values for 3 keys"}),
    test::caseName);

// [SECTION] Shadow flags

// A renderer's shadow flags ride in its node's extras, since glTF has no
// word for them; anything but true or false there leaves the default.
TEST(ModelComponent, GivesEachRendererTheShadowFlagsOfItsNodesExtras) {
  // The extras put on the nodes, followed by the two flags the renderers should end up with.
  struct Case {
    json extras;
    bool castShadows, shadowsOnly;
  };
  // The first case shows the defaults: casting on, shadows-only off. The last gives a string and a
  // number; 0 must not be read as false, so casting stays on.
  for (const Case& c :
       {Case{json::object(), true, false}, Case{{{"castShadows", false}}, false, false},
        Case{{{"shadowsOnly", true}}, true, true},
        Case{{{"shadowsOnly", "yes"}, {"castShadows", 0}}, true, false}}) {
    // The cases share the same assertions, so the extras are printed with a failure to tell which
    // case it was.
    SCOPED_TRACE(c.extras.dump());
    std::string error;
    auto asset = loadModelFromMemory(mutated([&](json& d) {
                                       // Nodes 3 and 4 are Sword, with a plain mesh, and Body,
                                       // with a skinned one, so both kinds of renderer are
                                       // covered.
                                       for (int node : {3, 4})
                                         d["nodes"][node]["extras"] = c.extras;
                                     }),
                                     "models/arm.gltf", {}, &error);
    ASSERT_TRUE(asset) << error;
    // Each case gets its own engine, so the lookups by path below can only find the objects of
    // this case.
    test::EngineFixture f;
    f.scene().createObject("Hero").addComponent<Model>().build(asset);
    const RendererComponent* renderers[] = {
        f.scene().find("Hero/Armature/Root/Tip/Sword")->getComponent<MeshRenderer>(),
        f.scene().find("Hero/Body")->getComponent<SkinnedMeshRenderer>()};
    for (const RendererComponent* r : renderers) {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->castShadows, c.castShadows);
      EXPECT_EQ(r->shadowsOnly, c.shadowsOnly);
    }
  }
}

TEST(ModelLoading, AMissingFileIsRefusedByName) {
  std::string error;
  EXPECT_FALSE(loadModel("/nonexistent/hero.gltf", "models/hero.gltf", &error));
  // The message carries the name passed in, not the path tried on disk.
  EXPECT_EQ(error, "models/hero.gltf: no such file");
}

TEST(ModelComponent, ALevelWithABrokenModelIsRefused) {
  LevelOnDisk level(R"({"objects": [{"id": "hero", "name": "Hero",
    "components": [{"type": "Model", "fields": {"model": "models/arm.gltf"}}]}]})",
                    mutated([](json& d) { d["nodes"][4]["mesh"] = 7; }));
  std::string error;
  EXPECT_FALSE(level.load(&error));
  // The component's name is put in front of the loader's own message, so the error leads from the
  // level to the file and on to the node.
  EXPECT_NE(error.find("component 'Model': models/arm.gltf: node 4 'Body': no mesh 7"),
            std::string::npos)
      << error;
}

TEST(ModelCache, ReadsEachFileOnceAndRemembersARefusal) {
  LevelOnDisk level(R"({"objects": []})");
  // The level file is never loaded here; the empty scene is needed only because the cache is
  // reached through a scene.
  level.engine->startEmptyScene();
  ModelCache* cache = modelCache(*level.engine->scene());
  ASSERT_NE(cache, nullptr);
  std::string error;
  auto first = cache->get("models/arm.gltf", &error);
  ASSERT_TRUE(first) << error;
  // Equal pointers mean the same asset object was handed out again.
  EXPECT_EQ(cache->get("models/arm.gltf", &error), first);
  EXPECT_FALSE(cache->get("models/none.gltf", &error));
  EXPECT_EQ(error, "models/none.gltf: no such file");
  // Clearing the string proves that the second refusal writes its reason again and does not lean
  // on the text left from the first.
  error.clear();
  EXPECT_FALSE(cache->get("models/none.gltf", &error));
  EXPECT_EQ(error, "models/none.gltf: no such file");
}

TEST(ModelCache, ALevelLoadedWhileAnotherPlaysReadsThroughIt) {
  const char* scene = R"({"objects": [{"id": "hero", "name": "Hero",
    "components": [{"type": "Model", "fields": {"model": "models/arm.gltf"}}]}]})";
  LevelOnDisk level(scene);
  std::string error;
  ASSERT_TRUE(level.load(&error)) << error;
  level.engine->runFrame(1.0 / 60);
  // The first level is still the current scene during this load, and the frames after each load
  // let the engine run before the result is examined.
  ASSERT_TRUE(level.load(&error)) << error;
  level.engine->runFrame(1.0 / 60);
  const Model* second = level.engine->scene()->findComponent<Model>();
  ASSERT_NE(second, nullptr);
  // The new scene's cache must hand out the same object its model uses; a load that went around
  // the cache would give a different pointer.
  EXPECT_EQ(second->asset(), modelCache(*level.engine->scene())->get("models/arm.gltf", &error));
}

// The engine's first scene has no scene before it to lend a cache: its models
// are still read once, and every object placing one shares the asset.
TEST(ModelCache, TheFirstSceneOfAnEngineReadsEachFileOnce) {
  LevelOnDisk level(R"({"objects": [
    {"id": "a", "components": [{"type": "Model", "fields": {"model": "models/arm.gltf"}}]},
    {"id": "b", "components": [{"type": "Model", "fields": {"model": "models/arm.gltf"}}]}]})");
  std::string error;
  ASSERT_TRUE(level.load(&error)) << error;
  level.engine->runFrame(1.0 / 60);
  Scene& scene = *level.engine->scene();
  // The objects have no name in the level, and are found by their id.
  const Model* a = scene.find("a")->getComponent<Model>();
  const Model* b = scene.find("b")->getComponent<Model>();
  ASSERT_TRUE(a && b && a->asset());
  EXPECT_EQ(a->asset(), b->asset());
  EXPECT_EQ(a->asset(), modelCache(scene)->get("models/arm.gltf", &error));
}

// The game's shipped models: each loads, and the characters carry the clips
// and the sword the game expects.
TEST(GameModels, EveryShippedModelLoads) {
  const fs::path dir = fs::path(DASHCUT_SOURCE_ASSETS) / "models";
  if (!fs::exists(dir)) GTEST_SKIP() << "no assets/models yet";
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".gltf" && ext != ".glb") continue;
    std::string error;
    // An EXPECT lets the loop go on, so a single run reports every file that fails to load.
    EXPECT_TRUE(loadModel(entry.path(), entry.path().filename().string(), &error)) << error;
    ++count;
  }
  // The skip leaves the test at once, so the character checks below run only when at least one
  // model was found.
  if (count == 0) GTEST_SKIP() << "no model files yet";
  struct Character {
    const char* file;
    std::vector<const char*> clips;
  };
  for (const Character& c : {Character{"hero.gltf", {"Idle", "Dash", "Recover", "Run", "Jump"}},
                             Character{"enemy.gltf", {"Idle", "Fall"}}}) {
    if (!fs::exists(dir / c.file)) continue;
    std::string error;
    auto a = loadModel(dir / c.file, c.file, &error);
    ASSERT_TRUE(a) << error;
    for (const char* clip : c.clips) EXPECT_NE(a->findClip(clip), nullptr) << c.file << " " << clip;
    // The result is an index, and 0 is a valid node, so a missing node shows as a negative number.
    EXPECT_GE(a->findNode("Sword"), 0) << c.file;
    EXPECT_FALSE(a->skins.empty()) << c.file;
  }
}

// The characters' detailed bodies cast no shadow: a stand-in on the same
// skin, with a fraction of the triangles, casts it for them.
TEST(GameModels, CharactersCastTheirShadowsFromALowDetailStandIn) {
  // Nothing is skipped in this test: a character file that is missing fails it.
  const fs::path dir = fs::path(DASHCUT_SOURCE_ASSETS) / "models";
  for (const char* file : {"hero.gltf", "enemy.gltf"}) {
    SCOPED_TRACE(file);
    std::string error;
    auto a = loadModel(dir / file, file, &error);
    ASSERT_TRUE(a) << error;
    const int bodyIndex = a->findNode("Body"), proxyIndex = a->findNode("BodyShadow");
    ASSERT_GE(bodyIndex, 0);
    ASSERT_GE(proxyIndex, 0);
    const ModelNode& body = a->nodes[size_t(bodyIndex)];
    const ModelNode& proxy = a->nodes[size_t(proxyIndex)];
    EXPECT_FALSE(body.castShadows);
    EXPECT_FALSE(body.shadowsOnly);
    EXPECT_TRUE(proxy.castShadows);
    EXPECT_TRUE(proxy.shadowsOnly);
    // A parent of -1 marks a root node.
    EXPECT_EQ(proxy.parent, -1);
    ASSERT_GE(proxy.skin, 0);
    // Sharing the skin makes both meshes follow the same joints, which keeps the shadow in step
    // with the visible body.
    EXPECT_EQ(proxy.skin, body.skin);
    const size_t detailed = a->meshes[size_t(body.mesh)].mesh->indices.size();
    const size_t standIn = a->meshes[size_t(proxy.mesh)].mesh->indices.size();
    EXPECT_LT(standIn * 5, detailed) << standIn / 3 << " triangles against " << detailed / 3;
  }
}

// Each state of a shipped controller plays a clip its model has, and the
// state's length (what exit times count in) is the clip's own duration (what
// the pose loops on).
TEST(GameModels, AnimatorStatesMatchTheirModelsClips) {
  const fs::path assets = DASHCUT_SOURCE_ASSETS;
  int checked = 0;
  for (const char* name : {"hero", "enemy"}) {
    const fs::path model = assets / "models" / (std::string(name) + ".gltf");
    const fs::path animator = assets / "animators" / (std::string(name) + ".json");
    // A character is checked only when both its files exist, so one that is half finished does not
    // fail the test.
    if (!fs::exists(model) || !fs::exists(animator)) continue;
    std::string error;
    auto a = loadModel(model, name, &error);
    ASSERT_TRUE(a) << error;
    auto controller = AnimatorController::load(animator, &error);
    ASSERT_TRUE(controller) << error;
    for (const AnimatorState& state : controller->states) {
      const AnimationClip* clip = a->findClip(state.clip);
      // The assertion stops the test before the duration is read through a null clip.
      ASSERT_NE(clip, nullptr) << name << ": " << state.clip;
      // The tolerance is a thousandth: against a clip of 2 seconds, a length of 2.0005 passes and
      // 2.002 does not.
      EXPECT_NEAR(clip->duration, state.length, 1e-3f) << name << ": " << state.name;
    }
    ++checked;
  }
  if (checked == 0) GTEST_SKIP() << "no characters yet";
}

}  // namespace
}  // namespace dc
