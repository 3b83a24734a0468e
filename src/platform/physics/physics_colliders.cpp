// The collider and rigid body components: their fields, checks and shapes.
// The world (physics_bullet.cpp) owns everything Bullet makes for them.
#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"
#include "platform/physics/physics.h"

namespace dc {

namespace {

// Gives the refusal for a field's value, or an empty string when it passes. The isfinite test is
// needed because NaN compares false with 0 and would slip through `v < 0`. Mass asks for
// `positive`; sizes, radii and heights may be 0.
std::string checkFinite(float v, const char* name, bool positive) {
  if (!std::isfinite(v) || v < 0 || (positive && v == 0))
    return std::string(name) + (positive ? " must be above 0" : " must be 0 or more");
  return {};
}

// Appends a triangle turned so that its normal points away from `inside`.
void outward(std::vector<Vec3>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  const Vec3 n = glm::cross(b - a, c - a);
  // The normal is compared with the direction from `inside` to the triangle's centroid, and
  // swapping two corners reverses it. With inside at the origin, a (0,0,1), b (0,1,1), c (1,0,1)
  // give the normal (0,0,-1) and a dot product of -1, so b and c trade places. A triangle with no
  // area gives 0 and keeps its order.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
  out.push_back(a);
  out.push_back(b);
  out.push_back(c);
}

// A sphere of latitude rings whose upper half is lifted by `halfStretch`
// along the local axis (a capsule) — in local space, then `toWorld`.
void appendRounded(std::vector<Vec3>& out, const Mat4& toWorld, float radius, float halfStretch,
                   int axis) {
  constexpr int kSegments = 12, kRings = 6;
  auto point = [&](int ring, int seg) {
    // Ring 0 is the lower pole at -90 degrees, ring 3 the equator and ring 6 the upper pole.
    const float lat = glm::pi<float>() * (float(ring) / kRings - 0.5f);
    const float lon = 2 * glm::pi<float>() * float(seg) / kSegments;
    Vec3 p{std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
    p *= radius;
    // The equator has y exactly 0 and moves up with the upper half, so the band between rings 2
    // and 3 spans the capsule's straight part. A halfStretch of 0 leaves a sphere.
    p.y += p.y >= 0 ? halfStretch : -halfStretch;
    // Local y is the capsule's axis; turn it onto the chosen one.
    if (axis == 0) p = Vec3{p.y, -p.x, p.z};
    // Both turns are quarter rotations, not mirrorings: here (0, h, 0) becomes (0, 0, h).
    if (axis == 2) p = Vec3{p.x, -p.z, p.y};
    return Vec3(toWorld * Vec4(p, 1));
  };
  // The centre serves as the inner point for every triangle, which works because the shape bulges
  // outward all round.
  const Vec3 inside = Vec3(toWorld * Vec4(0, 0, 0, 1));
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      // s + 1 reaches 12 on the last segment; that is a full turn, so cosine and sine close the
      // seam without a modulo.
      const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s), d = point(r + 1, s + 1);
      // At the lower pole a and b coincide, and at the upper pole c and d do, so the triangle that
      // would have no area is left out at each end. That gives 60 + 60 = 120 triangles.
      if (r > 0) outward(out, a, b, d, inside);
      if (r < kRings - 1) outward(out, a, d, c, inside);
    }
}

float maxAbs(float a, float b) {
  return std::max(std::abs(a), std::abs(b));
}

}  // namespace

// [SECTION] Collider

void Collider::setTrigger(bool trigger) {
  // Stored before the world is told, so that the new flag is in place when the world reacts.
  isTrigger_ = trigger;
  shapeChanged();
}

bool Collider::inWorld() const {
  const PhysicsWorld* w = PhysicsWorld::of(scene());
  return w && w->contains(*this);
}

// Hands the collider to the scene's physics world; in a scene without one this does nothing.
void Collider::awake() {
  if (PhysicsWorld* w = PhysicsWorld::of(scene())) w->add(*this);
}

void Collider::shapeChanged() {
  // Without a node there is no scene to ask for a world. The setter has already stored its value,
  // so awake() later adds the collider with it.
  if (!node_) return;
  if (PhysicsWorld* w = PhysicsWorld::of(scene())) w->changed(*this);
}

Mat4 Collider::shapeToWorld() const {
  const GameObject& o = gameObject();
  // Applied from right to left: centre offset, scale, rotation, position. With centre (1,0,0),
  // scale (2,1,1), no rotation and position (5,0,0), the shape's middle lands at x = 5 + 2 * 1 =
  // 7. The scale's signs are dropped, so a mirrored object does not mirror its box.
  return glm::translate(Mat4(1), o.position()) * glm::mat4_cast(o.rotation()) *
         glm::scale(Mat4(1), glm::abs(o.lossyScale())) * glm::translate(Mat4(1), center_);
}

// [SECTION] BoxCollider

void BoxCollider::declareFields(FieldList<BoxCollider>& f) {
  f.add("isTrigger", &BoxCollider::isTrigger_);
  f.add("center", &BoxCollider::center_);
  f.add("size", &BoxCollider::size_);
}

std::string BoxCollider::validateFields() {
  for (int i = 0; i < 3; ++i)
    if (auto e = checkFinite(size_[i], "size", false); !e.empty()) return e;
  return {};
}

void BoxCollider::setSize(Vec3 size) {
  // A size with a NaN or infinity is ignored and the old one stays; negative sizes are accepted as
  // their absolute value.
  if (!isFinite(size)) return;
  size_ = glm::abs(size);
  shapeChanged();
}

void BoxCollider::appendWorldTriangles(std::vector<Vec3>& out) const {
  const Mat4 m = shapeToWorld();
  const Vec3 h = size_ * 0.5f;
  Vec3 c[8];
  // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
  // is therefore (+x, -y, +z). The face table below depends on this numbering.
  for (int i = 0; i < 8; ++i)
    c[i] = Vec3(m * Vec4(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z, 1));
  const Vec3 inside = Vec3(m * Vec4(0, 0, 0, 1));
  // Two triangles per face, each face named by its four corner indices.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  // Each face is split along the diagonal from its first to its third corner, so its indices must
  // run round the edge. The direction they run in does not matter, as outward() fixes the winding.
  for (const auto& f : kFaces) {
    outward(out, c[f[0]], c[f[1]], c[f[2]], inside);
    outward(out, c[f[0]], c[f[2]], c[f[3]], inside);
  }
}

// [SECTION] SphereCollider

void SphereCollider::declareFields(FieldList<SphereCollider>& f) {
  f.add("isTrigger", &SphereCollider::isTrigger_);
  f.add("center", &SphereCollider::center_);
  f.add("radius", &SphereCollider::radius_);
}

std::string SphereCollider::validateFields() {
  return checkFinite(radius_, "radius", false);
}

void SphereCollider::setRadius(float radius) {
  if (!std::isfinite(radius)) return;
  radius_ = std::abs(radius);
  shapeChanged();
}

void SphereCollider::appendWorldTriangles(std::vector<Vec3>& out) const {
  const GameObject& o = gameObject();
  const Vec3 s = glm::abs(o.lossyScale());
  // The world shape stays round: unscaled pose, radius by the largest axis.
  const Mat4 m = glm::translate(Mat4(1), o.position() + o.rotation() * (center_ * s)) *
                 glm::mat4_cast(o.rotation());
  // A radius of 0.5 under scale (1, 3, 2) becomes 1.5. With no stretch the axis makes no
  // difference to the shape.
  appendRounded(out, m, radius_ * std::max({s.x, s.y, s.z}), 0, 1);
}

// [SECTION] CapsuleCollider

void CapsuleCollider::declareFields(FieldList<CapsuleCollider>& f) {
  f.add("isTrigger", &CapsuleCollider::isTrigger_);
  f.add("center", &CapsuleCollider::center_);
  f.add("radius", &CapsuleCollider::radius_);
  f.add("height", &CapsuleCollider::height_);
  f.add("direction", &CapsuleCollider::direction_);
}

std::string CapsuleCollider::validateFields() {
  if (auto e = checkFinite(radius_, "radius", false); !e.empty()) return e;
  if (auto e = checkFinite(height_, "height", false); !e.empty()) return e;
  // The direction is used as an index into the scale when the triangles are built, so it must stay
  // within 0 to 2.
  if (direction_ < 0 || direction_ > 2) return "direction must be 0 (x), 1 (y) or 2 (z)";
  return {};
}

void CapsuleCollider::appendWorldTriangles(std::vector<Vec3>& out) const {
  const GameObject& o = gameObject();
  const Vec3 s = glm::abs(o.lossyScale());
  const int a = direction_;
  // The two axes across the capsule set its thickness: for direction 1 these are (1 + 1) % 3 = 2
  // and (1 + 2) % 3 = 0, so z and x, and the larger scale wins.
  const float radius = radius_ * maxAbs(s[(a + 1) % 3], s[(a + 2) % 3]);
  // The height includes both caps, so the radius comes off each half: height 2 and radius 0.5
  // leave 1 - 0.5 = 0.5. Height 0.6 would give -0.2, which is held at 0, and the capsule becomes a
  // sphere wider than its height.
  const float half = std::max(0.0f, height_ * s[a] * 0.5f - radius);
  const Mat4 m = glm::translate(Mat4(1), o.position() + o.rotation() * (center_ * s)) *
                 glm::mat4_cast(o.rotation());
  appendRounded(out, m, radius, half, a);
}

// [SECTION] Rigidbody

void Rigidbody::declareFields(FieldList<Rigidbody>& f) {
  f.add("mass", &Rigidbody::mass_);
  f.add("useGravity", &Rigidbody::useGravity_);
  f.add("isKinematic", &Rigidbody::isKinematic_);
}

std::string Rigidbody::validateFields() {
  return checkFinite(mass_, "mass", true);
}

void Rigidbody::setMass(float mass) {
  // Refuses the same values as validateFields, but silently: the old mass stays.
  if (!std::isfinite(mass) || mass <= 0) return;
  mass_ = mass;
  changed();
}

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  changed();
}

void Rigidbody::setKinematic(bool on) {
  isKinematic_ = on;
  changed();
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  // A single NaN would stay in the running sum whatever was added after it.
  if (!isFinite(force)) return;
  (mode == ForceMode::Force ? pendingForce_ : pendingImpulse_) += force;
}

Vec3 Rigidbody::velocity() const {
  // Until the body is attached, or when the scene has no physics world, the stored velocity is the
  // answer; otherwise the world's value is.
  if (!node_) return velocity_;
  const PhysicsWorld* w = PhysicsWorld::of(scene());
  return w ? w->velocity(*this) : velocity_;
}

void Rigidbody::awake() {
  if (PhysicsWorld* w = PhysicsWorld::of(scene())) w->add(*this);
}

void Rigidbody::changed() {
  // Before registration there is nothing to update in the world; the setters have already stored
  // their fields by then.
  if (!registered_) return;
  if (PhysicsWorld* w = PhysicsWorld::of(scene())) w->changed(*this);
}

}  // namespace dc
