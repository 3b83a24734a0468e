// The character controller: walls stop and slide it, low ledges are
// climbed, the ground catches it, and only solid colliders it is meant to
// meet get in its way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

// Rows fill this by position, so the field order is part of how they read. Sizes are whole
// extents, not halves: {{3, 0.1f, 0}, {2, 0.2f, 4}} spans x from 2 to 4 and has its top at y =
// 0.2.
struct Box {
  Vec3 center;
  Vec3 size;
  bool trigger = false;
  int layer = 0;
};

// A floor with its top at y = 0 and a character (radius 0.5, height 2,
// step 0.3, skin 0.02) standing on it unless the case says otherwise.
struct ControllerWorld {
  test::EngineFixture f{true, true};
  CharacterController* controller = nullptr;

  // The floor reaches 20 units from the origin each way, well beyond the moves made here. The
  // start gives the place of the feet, so y = 0 stands on the floor.
  explicit ControllerWorld(const std::vector<Box>& boxes, Vec3 start = Vec3(0)) {
    add({{0, -0.5f, 0}, {40, 1, 40}});
    for (const Box& b : boxes) add(b);
    GameObject& o = f.scene().createObject("Character");
    o.setPosition(start);
    controller = &o.addComponent<CharacterController>();
  }
  void add(const Box& b) {
    GameObject& o = f.scene().createObject("Box");
    o.setPosition(b.center);
    o.setLayer(b.layer);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(b.size);
    c.setTrigger(b.trigger);
  }
  Vec3 position() const { return controller->gameObject().position(); }
};

// The displacement is the whole way asked of one Move, not a speed. The flags must match exactly,
// so an extra contact bit fails a case just as a missing one does.
struct MoveCase {
  const char* what;
  std::vector<Box> boxes;
  Vec3 start;
  Vec3 displacement;
  Vec3 end;
  uint32_t flags;
};

using CC = CharacterController;

class ControllerMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(ControllerMove, EndsWhereTheWorldLetsIt) {
  const MoveCase& c = GetParam();
  ControllerWorld w(c.boxes, c.start);
  const uint32_t flags = w.controller->Move(c.displacement);
  const Vec3 p = w.position();
  // The tolerance is a tenth of the 0.02 skin, so a character stopping with only its radius from
  // the wall, at 2 instead of 1.98, would fail.
  EXPECT_NEAR(p.x, c.end.x, 2e-3f);
  EXPECT_NEAR(p.y, c.end.y, 2e-3f);
  EXPECT_NEAR(p.z, c.end.z, 2e-3f);
  EXPECT_EQ(flags, c.flags);
  // The grounded state has to agree with the Below bit that the same Move returned.
  EXPECT_EQ(w.controller->isGrounded(), (c.flags & CC::Below) != 0);
}

// A wall whose face is at x = 2.5: the character stops with its radius and
// skin between them, at x = 2.5 - 0.5 - 0.02.
const Box kWall{{3, 1.5f, 0}, {1, 3, 20}};

// The stops follow from the default shape. The low ledge's top at 0.2 is within the 0.3 step, so
// the character ends on it; the 0.5 one blocks at its face, 2 - 0.5 - 0.02 = 1.48. The ceiling's
// underside is at 3, which leaves 3 - 2 - 0.02 = 0.98 for the feet. A level move still reports
// Below when it ends on the ground, while a rise into the open reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerMove,
    ::testing::Values(
        MoveCase{"open_floor", {}, {0, 0, 0}, {1, 0, 2}, {1, 0, 2}, CC::Below},
        MoveCase{
            "wall_stops_it", {kWall}, {0, 0, 0}, {5, 0, 0}, {1.98f, 0, 0}, CC::Sides | CC::Below},
        MoveCase{"touching_a_wall_it_stays",
                 {kWall},
                 {1.98f, 0, 0},
                 {1, 0, 0},
                 {1.98f, 0, 0},
                 CC::Sides | CC::Below},
        MoveCase{"slides_along_a_wall_keeping_the_sideways_part",
                 {kWall},
                 {0, 0, 0},
                 {5, 0, 1},
                 {1.98f, 0, 1},
                 CC::Sides | CC::Below},
        MoveCase{"runs_into_a_corner_and_stops",
                 {kWall, {{0, 1.5f, 3}, {20, 3, 1}}},
                 {0, 0, 0},
                 {5, 0, 5},
                 {1.98f, 0, 1.98f},
                 CC::Sides | CC::Below},
        MoveCase{"climbs_a_ledge_under_the_step",
                 {{{3, 0.1f, 0}, {2, 0.2f, 4}}},
                 {0, 0, 0},
                 {3, 0, 0},
                 {3, 0.2f, 0},
                 CC::Below},
        MoveCase{"a_ledge_over_the_step_is_a_wall",
                 {{{3, 0.25f, 0}, {2, 0.5f, 4}}},
                 {0, 0, 0},
                 {3, 0, 0},
                 {1.48f, 0, 0},
                 CC::Sides | CC::Below},
        MoveCase{"triggers_never_stop_it",
                 {{{3, 1.5f, 0}, {1, 3, 20}, true}},
                 {0, 0, 0},
                 {5, 0, 0},
                 {5, 0, 0},
                 CC::Below},
        MoveCase{"falls_and_lands_on_the_ground", {}, {0, 3, 0}, {0, -5, 0}, {0, 0, 0}, CC::Below},
        MoveCase{"falls_short_of_the_ground", {}, {0, 3, 0}, {0, -1, 0}, {0, 2, 0}, CC::None},
        MoveCase{"lands_on_a_box_on_the_way_down",
                 {{{0, 0.5f, 0}, {2, 1, 2}}},
                 {0, 3, 0},
                 {0, -5, 0},
                 {0, 1, 0},
                 CC::Below},
        MoveCase{"a_ceiling_stops_the_rise",
                 {{{0, 3.5f, 0}, {4, 1, 4}}},
                 {0, 0, 0},
                 {0, 2, 0},
                 {0, 0.98f, 0},
                 CC::Above},
        MoveCase{"rises_freely_in_the_open", {}, {0, 0, 0}, {0, 2, 0}, {0, 2, 0}, CC::None},
        MoveCase{"standing_still_on_the_ground", {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, CC::Below}),
    test::caseName);

TEST(CharacterController, ItsOwnCollidersDoNotStopIt) {
  ControllerWorld w({});
  // A shield carried in front of the character, and a body of its own.
  GameObject& shield = w.f.scene().createObject("Shield", &w.controller->gameObject());
  // The shield fills x from 0.9 to 1.1, right in the path of the move, so colliders on child
  // objects have to be left out as well.
  shield.setLocalPosition({1, 1, 0});
  shield.addComponent<BoxCollider>().setSize({0.2f, 1, 1});
  // This box overlaps the character before it moves; if it counted, the move would be blocked from
  // the start.
  w.controller->gameObject().addComponent<BoxCollider>().setSize({1, 2, 1});
  w.controller->Move({3, 0, 0});
  EXPECT_NEAR(w.position().x, 3, 1e-4f);
}

TEST(CharacterController, OnlyTheCollisionMaskStopsIt) {
  ControllerWorld w({{{3, 1.5f, 0}, {1, 3, 20}, false, 4}});
  // Only bit 4 is set. The wall is on layer 4 and the floor on the default layer 0, so the wall
  // still blocks while the floor no longer does.
  w.controller->collisionMask = LayerMask{1u << 4};
  w.controller->Move({5, 0, 0});
  EXPECT_NEAR(w.position().x, 1.98f, 2e-3f);
  // On a mask without the floor's layer, nothing holds it up.
  w.controller->Move({0, -1, 0});
  EXPECT_NEAR(w.position().y, -1, 1e-4f);
  EXPECT_FALSE(w.controller->isGrounded());
}

TEST(CharacterController, WithoutAPhysicsWorldItMovesFreely) {
  test::EngineFixture f;
  GameObject& o = f.scene().createObject("Character");
  auto& c = o.addComponent<CharacterController>();
  // No contact can be found here, so the flags stay None even though the move goes down.
  EXPECT_EQ(c.Move({1, -2, 3}), CC::None);
  EXPECT_EQ(o.position(), Vec3(1, -2, 3));
  // A NaN displacement is dropped, never written into the transform.
  c.Move({NAN, 0, 0});
  EXPECT_EQ(o.position(), Vec3(1, -2, 3));
}

struct ShapeCase {
  const char* what;
  float radius, height, step, skin;
  const char* problem;
};

class ControllerShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ControllerShape, RefusesAShapeItCannotBe) {
  test::EngineFixture f;
  auto& c = f.scene().createObject("Character").addComponent<CharacterController>();
  c.radius = GetParam().radius;
  c.height = GetParam().height;
  c.stepOffset = GetParam().step;
  c.skinWidth = GetParam().skin;
  // The message is compared word for word, so rewording it in the controller means changing the
  // rows below too.
  EXPECT_EQ(c.validateFields(), GetParam().problem);
}

// Each refused row breaks one rule and keeps the others, so the expected message doesn't depend on
// the order of the checks. The short one has height 0.8 against 2 × 0.5 = 1; the ball, at exactly
// 1, sits on that limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerShape,
    ::testing::Values(ShapeCase{"defaults", 0.5f, 2, 0.3f, 0.02f, ""},
                      ShapeCase{"a_ball", 0.5f, 1, 0, 0, ""},
                      ShapeCase{"no_radius", 0, 2, 0.3f, 0.02f,
                                "radius and height must be above 0"},
                      ShapeCase{"shorter_than_its_width", 0.5f, 0.8f, 0.3f, 0.02f,
                                "height must be at least twice the radius"},
                      ShapeCase{"negative_step", 0.5f, 2, -0.1f, 0.02f,
                                "stepOffset and skinWidth must not be negative"}),
    test::caseName);

}  // namespace
}  // namespace dc
