// The level props: hazards, the coin, the exit door, ground tiles and the tap
// marker. Each stands on its origin (the coin, which spins and flies, is
// centred instead), sized in metres for the game's levels.
#include <algorithm>
#include <vector>

#include "animation.h"
#include "models.h"

namespace dc::art {
namespace {

// A band of revolution between two heights: a thin ring proud of a surface.
void addBand(MeshBuilder& m, float y0, float y1, float rIn, float rOut, int segments) {
  m.addLathe({{rIn, y0}, {rOut, y0}, {rOut, y1}, {rIn, y1}, {rIn, y0}}, segments);
}

Asset singleMesh(const char* name, const char* nodeName, const MeshBuilder& mesh,
                 Material material = Material::Matte) {
  Asset a;
  a.name = name;
  a.addMeshNode(nodeName, -1, mesh, material);
  return a;
}

}  // namespace

Asset buildBarrel() {
  // 0.95 m tall, 0.82 m across at the belly; red with dark iron hoops and a
  // yellow hazard stripe that stays readable from above.
  constexpr int kSides = 12;
  MeshBuilder m;
  m.setSwatch(Swatch::BarrelRed);
  m.addLathe({{0.0f, 0.0f},
              {0.30f, 0.0f},
              {0.345f, 0.04f},
              {0.385f, 0.24f},
              {0.405f, 0.475f},
              {0.385f, 0.71f},
              {0.345f, 0.91f},
              {0.31f, 0.95f},
              {0.28f, 0.95f},
              {0.28f, 0.925f},
              {0.0f, 0.925f}},
             kSides);
  m.setSwatch(Swatch::BarrelBand);
  addBand(m, 0.13f, 0.21f, 0.36f, 0.392f, kSides);
  addBand(m, 0.74f, 0.82f, 0.36f, 0.392f, kSides);
  addBand(m, 0.915f, 0.955f, 0.29f, 0.33f, kSides);
  m.setSwatch(Swatch::HazardYellow);
  addBand(m, 0.42f, 0.53f, 0.39f, 0.418f, kSides);
  // The lid: a darker disc with a bung and a yellow warning diamond.
  m.setSwatch(Swatch::BarrelRedDark);
  m.addLathe({{0.0f, 0.925f}, {0.25f, 0.925f}, {0.25f, 0.935f}, {0.0f, 0.935f}}, kSides);
  m.setSwatch(Swatch::BarrelBand);
  m.push(translate({0.15f, 0.935f, 0.05f}));
  m.addLathe({{0.0f, 0.0f}, {0.055f, 0.0f}, {0.055f, 0.03f}, {0.0f, 0.03f}}, 8);
  m.pop();
  m.setSwatch(Swatch::HazardYellow);
  m.push(translate({-0.06f, 0.935f, -0.03f}));
  m.push(rotateY(45.0f));
  m.addBox({0.0f, 0.006f, 0.0f}, {0.08f, 0.006f, 0.08f}, 0.0f);
  m.pop();
  m.pop();
  return singleMesh("barrel", "Barrel", m);
}

Asset buildObstacle() {
  // A 1 × 1 m dark iron block, chamfered, with a lighter top plate and a row
  // of spikes: clearly not something to dash into.
  MeshBuilder m;
  m.setSwatch(Swatch::ObstacleDark);
  m.addBox({0.0f, 0.42f, 0.0f}, {0.5f, 0.42f, 0.5f}, 0.06f);
  m.setSwatch(Swatch::ObstacleEdge);
  m.addBox({0.0f, 0.08f, 0.0f}, {0.52f, 0.08f, 0.52f}, 0.03f);  // plinth
  m.setSwatch(Swatch::ObstacleMid);
  m.addBox({0.0f, 0.86f, 0.0f}, {0.44f, 0.04f, 0.44f}, 0.03f);  // top plate
  // Rivets on the four sides.
  m.setSwatch(Swatch::ObstacleEdge);
  for (int side = 0; side < 4; ++side) {
    m.push(rotateY(90.0f * static_cast<float>(side)));
    for (float x : {-0.32f, 0.32f}) {
      for (float y : {0.3f, 0.62f}) m.addBox({x, y, 0.5f}, {0.045f, 0.045f, 0.02f}, 0.015f);
    }
    m.pop();
  }
  m.setSwatch(Swatch::SpikeMetal);
  for (float x : {-0.25f, 0.0f, 0.25f}) {
    for (float z : {-0.25f, 0.0f, 0.25f}) {
      const float h = (x == 0.0f && z == 0.0f) ? 0.42f : 0.3f;
      m.push(translate({x, 0.9f, z}));
      m.addLoft({circle(0.0f, 0.085f, 4, 45.0f), circle(h, 0.0f, 4, 45.0f)}, true, false);
      m.pop();
    }
  }
  return singleMesh("obstacle", "Obstacle", m);
}

Asset buildObstacleWall() {
  // A 2 m long, 1.2 m high wall of dark blocks in offset courses, along X.
  MeshBuilder m;
  const float course = 0.3f;
  for (int row = 0; row < 4; ++row) {
    const float y = course * (static_cast<float>(row) + 0.5f);
    const bool offset = row % 2 == 1;
    const int blocks = offset ? 5 : 4;
    const float width = 2.0f / 4.0f;
    for (int i = 0; i < blocks; ++i) {
      float x0 = -1.0f + width * (static_cast<float>(i) - (offset ? 0.5f : 0.0f));
      float x1 = x0 + width;
      x0 = std::max(x0, -1.0f);
      x1 = std::min(x1, 1.0f);
      m.setSwatch((row + i) % 2 == 0 ? Swatch::ObstacleDark : Swatch::ObstacleMid);
      m.addBox({0.5f * (x0 + x1), y, 0.0f},
               {0.5f * (x1 - x0) - 0.008f, course * 0.5f - 0.008f, 0.25f}, 0.035f);
    }
  }
  // Capstones, and spikes along the top.
  m.setSwatch(Swatch::ObstacleEdge);
  m.addBox({0.0f, 1.24f, 0.0f}, {1.04f, 0.05f, 0.29f}, 0.03f);
  m.setSwatch(Swatch::SpikeMetal);
  for (int i = 0; i < 5; ++i) {
    m.push(translate({-0.8f + 0.4f * static_cast<float>(i), 1.29f, 0.0f}));
    m.addLoft({circle(0.0f, 0.07f, 4, 45.0f), circle(0.24f, 0.0f, 4, 45.0f)}, true, false);
    m.pop();
  }
  return singleMesh("obstacle_wall", "Obstacle", m);
}

Asset buildCoin() {
  // A thick gold disc facing +Z, 0.44 m across, with a raised rim and a
  // diamond stamped on both faces. Centred: coins spin and fly.
  constexpr int kSides = 16;
  MeshBuilder m;
  m.push(rotateX(90.0f));  // the lathe turns about +Y; the coin about +Z
  m.setSwatch(Swatch::GoldLight);
  m.addLathe({{0.155f, -0.024f},
              {0.165f, -0.036f},
              {0.205f, -0.036f},
              {0.22f, -0.02f},
              {0.22f, 0.02f},
              {0.205f, 0.036f},
              {0.165f, 0.036f},
              {0.155f, 0.024f}},
             kSides);
  m.setSwatch(Swatch::Gold);
  m.addLathe({{0.0f, -0.024f}, {0.156f, -0.024f}}, kSides);
  m.addLathe({{0.156f, 0.024f}, {0.0f, 0.024f}}, kSides);
  m.setSwatch(Swatch::GoldLight);
  for (float s : {-1.0f, 1.0f}) {
    m.push(translate({0.0f, s * 0.024f, 0.0f}));
    m.addLoft({circle(0.0f, 0.085f, 4), circle(s * 0.012f, 0.06f, 4)}, false, true);
    m.pop();
  }
  m.pop();
  return singleMesh("coin", "Coin", m, Material::Metal);
}

Asset buildDoor() {
  // A stone gate 2.4 m wide and 3 m high with a green lamp on its lintel,
  // and a plank door 1.5 m wide. "Door" is hinged on its left edge: turning
  // it about Y (its clip "Open" swings it to -100°) opens the way.
  Asset a;
  a.name = "door";

  MeshBuilder frame;
  frame.setSwatch(Swatch::StoneDark);
  frame.addBox({0.0f, 0.03f, 0.0f}, {0.82f, 0.03f, 0.32f}, 0.015f);  // threshold
  for (float s : {-1.0f, 1.0f}) {
    const float x = s * 0.96f;
    frame.setSwatch(Swatch::StoneDark);
    frame.addBox({x, 0.12f, 0.0f}, {0.26f, 0.12f, 0.31f}, 0.04f);
    frame.setSwatch(Swatch::StoneLight);
    frame.addBox({x, 1.38f, 0.0f}, {0.2f, 1.16f, 0.25f}, 0.05f);
    for (int i = 0; i < 3; ++i) {
      frame.setSwatch(Swatch::StoneDark);
      frame.addBox({x, 0.75f + 0.75f * static_cast<float>(i), 0.0f}, {0.215f, 0.03f, 0.265f},
                   0.015f);
    }
  }
  frame.setSwatch(Swatch::StoneDark);
  frame.addBox({0.0f, 2.72f, 0.0f}, {1.26f, 0.18f, 0.3f}, 0.05f);  // lintel
  frame.setSwatch(Swatch::StoneLight);
  frame.addBox({0.0f, 2.95f, 0.0f}, {1.1f, 0.05f, 0.26f}, 0.03f);
  frame.addBox({0.0f, 2.78f, 0.0f}, {0.14f, 0.2f, 0.32f}, 0.04f);  // keystone
  frame.setSwatch(Swatch::ExitGreen);
  for (float z : {-1.0f, 1.0f}) {
    frame.push(translate({0.0f, 2.8f, z * 0.33f}));
    frame.push(rotateX(90.0f));
    frame.addLoft({circle(0.0f, 0.08f, 6), circle(z * 0.04f, 0.06f, 6)});
    frame.pop();
    frame.pop();
  }
  a.addMeshNode("Frame", -1, frame);

  // The door leaf, from its hinge (x = 0) to x = 1.5.
  MeshBuilder leaf;
  const float width = 1.5f, height = 2.55f, plank = width / 3.0f;
  for (int i = 0; i < 3; ++i) {
    leaf.setSwatch(i == 1 ? Swatch::WoodDark : Swatch::Wood);
    leaf.addBox({plank * (static_cast<float>(i) + 0.5f), 0.06f + height * 0.5f, 0.0f},
                {plank * 0.5f - 0.01f, height * 0.5f, 0.06f}, 0.025f);
  }
  leaf.setSwatch(Swatch::Iron);
  for (float y : {0.5f, 1.35f, 2.2f}) {
    leaf.addBox({width * 0.5f, y, 0.0f}, {width * 0.5f - 0.02f, 0.06f, 0.075f}, 0.02f);
  }
  for (float z : {-1.0f, 1.0f}) {
    leaf.push(translate({width - 0.22f, 1.1f, z * 0.085f}));
    leaf.push(rotateX(90.0f));
    leaf.addLathe(
        {{0.05f, -0.012f}, {0.075f, -0.012f}, {0.075f, 0.012f}, {0.05f, 0.012f}, {0.05f, -0.012f}},
        8);
    leaf.pop();
    leaf.pop();
  }
  a.addMeshNode("Door", -1, leaf, Material::Matte, {-width * 0.5f, 0.0f, 0.0f});

  Pose closed, open;
  closed.turn("Door", 0, 0);
  open.turn("Door", 0, -100);
  Pose overshoot;
  overshoot.turn("Door", 0, -106);
  a.clips.push_back(makeClip(a, "Open", {{0.0f, closed}, {0.7f, overshoot}, {0.9f, open}}));
  return a;
}

Asset buildGroundTile() {
  // 2 × 2 m, its top at y = 0: four 1 m cells in two tones; the chamfered
  // cell edges leave a soft groove, so a floor of tiles shows its grid.
  MeshBuilder m;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      m.setSwatch((i + j) % 2 == 0 ? Swatch::GroundLight : Swatch::GroundDark);
      m.addBox({-0.5f + static_cast<float>(i), -0.15f, -0.5f + static_cast<float>(j)},
               {0.5f, 0.15f, 0.5f}, 0.025f);
    }
  }
  return singleMesh("ground_tile", "Ground", m);
}

Asset buildTapMarker() {
  // A flat white ring 0.9 m across with four chevrons pointing in, lying on
  // the ground. White, so the game's tint colours it.
  MeshBuilder m;
  m.setSwatch(Swatch::MarkerWhite);
  addBand(m, 0.0f, 0.03f, 0.34f, 0.45f, 24);
  m.addLathe({{0.0f, 0.0f}, {0.07f, 0.0f}, {0.07f, 0.025f}, {0.0f, 0.025f}}, 12);
  m.setSwatch(Swatch::MarkerAccent);
  for (int k = 0; k < 4; ++k) {
    m.push(rotateY(45.0f + 90.0f * static_cast<float>(k)));
    const std::vector<Vec3> chevron{
        {0.0f, 0.0f, 0.2f}, {0.09f, 0.0f, 0.3f}, {0.0f, 0.0f, 0.27f}, {-0.09f, 0.0f, 0.3f}};
    // Two triangles each side of the notch, raised into a thin slab.
    for (int half = 0; half < 2; ++half) {
      const Vec3 a = chevron[0], b = chevron[half == 0 ? 1 : 3], c = chevron[2];
      m.addLoft({{a, b, c}, shifted({a, b, c}, {0.0f, 0.02f, 0.0f})});
    }
    m.pop();
  }
  Asset a = singleMesh("tap_marker", "TapMarker", m);
  // "Pulse": the marker breathes and turns a quarter per second; the
  // chevrons are four-fold, so the loop has no seam.
  Pose rest, swell, quarter;
  rest.turn("TapMarker", 0, 0);
  swell.turn("TapMarker", 0, 45).grow("TapMarker", 1.12f);
  quarter.turn("TapMarker", 0, 90);
  a.clips.push_back(makeClip(a, "Pulse", {{0.0f, rest}, {0.5f, swell}, {1.0f, quarter}}));
  return a;
}

}  // namespace dc::art
