// Builds flat-shaded, palette-coloured triangle meshes from a few stylised
// primitives: chamfered boxes, lofts between cross-sections and lathes.
//
// Every face gets its own three vertices, so its normal is the face normal and
// the low-poly facets read clearly under any light. Each vertex also carries
// the colour swatch and the skin binding that were current when it was added.
//
// Primitives are placed through a transform stack. Closed primitives orient
// their faces outwards by themselves, so a part can be built once and mirrored
// to the other side of a body without thinking about winding.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "palette.h"

namespace dc::art {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Mat4 = glm::mat4;

// Up to four joints and their weights; unused slots are joint 0, weight 0.
struct SkinWeights {
  std::array<std::uint16_t, 4> joints{0, 0, 0, 0};
  std::array<float, 4> weights{1, 0, 0, 0};

  static SkinWeights rigid(int joint);
  // `t` = 0 is all `a`, 1 all `b`; the weights are rounded so they always sum to 1.
  static SkinWeights blend(int a, int b, float t);
};

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
  SkinWeights skin;
};

// Skin weights chosen from a vertex's bind position (for parts that bend).
using WeightFunction = std::function<SkinWeights(const Vec3&)>;

class MeshBuilder {
 public:
  MeshBuilder();

  // --- State applied to what is added next ---
  void setSwatch(Swatch s) { swatch_ = s; }
  void setJoint(int joint);
  void setWeights(WeightFunction f) { weights_ = std::move(f); }
  // Multiplies the current transform; pop restores the one before the push.
  void push(const Mat4& m);
  void pop();

  // --- Faces (points in the current local space) ---
  // Counter-clockwise as seen from the front.
  void addTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
  // A triangle turned so that its normal has a positive dot with `outward`.
  void addTriangleFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward);
  // A convex polygon fanned from its first point, turned to face `outward`.
  void addPolygonFacing(const std::vector<Vec3>& points, const Vec3& outward);

  // --- Closed primitives ---
  // A box centred at `center` whose edges are cut by `chamfer` (0 for sharp).
  void addBox(const Vec3& center, const Vec3& halfSize, float chamfer = 0);
  // Side faces between consecutive rings (each ring a convex loop, all with
  // the same point count, in matching order), capped at either end if asked.
  void addLoft(const std::vector<std::vector<Vec3>>& rings, bool capStart = true,
               bool capEnd = true);
  // A surface of revolution around local +Y. `profile` holds (radius, height)
  // points traced counter-clockwise around the half-section (outwards along the
  // bottom, up the outside, inwards along the top); radius 0 closes at the axis.
  void addLathe(const std::vector<Vec2>& profile, int segments, float startAngle = 0);
  // A chamfered bar between two heights, its horizontal section tapering from
  // `halfBottom` to `halfTop` (half extents along X and Z); the ends may sit
  // at different X/Z to slope the bar, as a limb does.
  void addTaper(const Vec3& bottom, const Vec3& top, const Vec2& halfBottom, const Vec2& halfTop,
                float chamfer);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  std::size_t triangleCount() const { return vertices_.size() / 3; }

 private:
  void emit(const Vec3& a, const Vec3& b, const Vec3& c);
  Vec3 toWorld(const Vec3& p) const;

  std::vector<Mat4> stack_;
  Swatch swatch_ = Swatch::MarkerWhite;
  WeightFunction weights_;
  std::vector<Vertex> vertices_;
};

// --- Cross-section and transform helpers ---

// A rectangle of half extents (hx, hz) around (0, y, 0) in the XZ plane, its
// corners cut by `chamfer`: an octagon when the chamfer is positive.
std::vector<Vec3> roundedRect(float y, float hx, float hz, float chamfer);
// A regular polygon of radius r in the XZ plane at height y.
std::vector<Vec3> circle(float y, float r, int segments, float startAngle = 0);
// The same ring moved by `offset`.
std::vector<Vec3> shifted(std::vector<Vec3> ring, const Vec3& offset);

Mat4 translate(const Vec3& t);
Mat4 scale(const Vec3& s);
// Rotation by degrees around an axis.
Mat4 rotateX(float degrees);
Mat4 rotateY(float degrees);
Mat4 rotateZ(float degrees);
// A mirror through the YZ plane (swaps the model's left and right).
Mat4 mirrorX();

}  // namespace dc::art
