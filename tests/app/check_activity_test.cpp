// The check's activity table: one answer per object, worked out in one pass,
// the same as asking each object.
#include <gtest/gtest.h>

#include <vector>

#include "app/check_rules.h"
#include "platform/core/scene.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

TEST(CheckActivity, AnswersAsEachObjectWouldAtAnyDepth) {
  test::EngineFixture f(false);
  Scene scene(f.engine, -1, "test");
  // Two chains of 500, one switched off near the top, one near the bottom;
  // a child listed before its parent (parented later); a lone root.
  std::vector<GameObject*> objects;
  for (int c = 0; c < 2; ++c) {
    GameObject* up = nullptr;
    for (int i = 0; i < 500; ++i) {
      up = &scene.createObject("o", up);
      objects.push_back(up);
      if ((c == 0 && i == 3) || (c == 1 && i == 480)) up->setActive(false);
    }
  }
  GameObject& early = scene.createObject("early");
  GameObject& late = scene.createObject("late");
  late.setActive(false);
  early.setParent(&late);
  objects.push_back(&early);
  objects.push_back(&late);
  objects.push_back(&scene.createObject("lone"));

  const ActiveObjects active(scene);
  size_t on = 0;
  for (const GameObject* o : objects) {
    EXPECT_EQ(active(*o), o->activeInHierarchy()) << o->path();
    on += active(*o) ? 1 : 0;
  }
  EXPECT_EQ(on, 3u + 480u + 1u);
  // An object from elsewhere is asked directly.
  GameObject& stranger = f.engine.startEmptyScene().createObject("stranger");
  EXPECT_TRUE(active(stranger));
}

}  // namespace
}  // namespace dc
