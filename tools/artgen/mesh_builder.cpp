/*
 * Turns primitives into a flat list of triangle vertices. Each primitive computes its corners in
 * local space and hands them to the facing helpers, which pick a winding from an outward hint.
 * addTriangle then applies the top of the transform stack, and emit snaps the points, drops
 * slivers and appends three vertices. Swatch, weights and transform are read at that moment, so
 * they must be set before the shape is added.
 */
#include "mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace dc::art {
namespace {

// Positions are snapped to a tenth of a millimetre: invisible, and it keeps
// the written files the same when a libm rounds a sine differently.
constexpr double kSnap = 10000.0;

// The scaling runs in double so it adds no float error of its own: 0.12346 becomes 1234.6, rounds
// to 1235 and returns as 0.1235.
float snap(float v) {
  return static_cast<float>(std::round(static_cast<double>(v) * kSnap) / kSnap);
}

Vec3 snap(const Vec3& v) {
  return {snap(v.x), snap(v.y), snap(v.z)};
}

// The list must not be empty, since the sum is divided by its size.
Vec3 centroid(const std::vector<Vec3>& points) {
  Vec3 sum(0);
  for (const Vec3& p : points) sum += p;
  return sum / static_cast<float>(points.size());
}

}  // namespace

// The default weights already give slot 0 the full 1, so only the joint is set. It must fit in 16
// bits.
SkinWeights SkinWeights::rigid(int joint) {
  SkinWeights w;
  w.joints[0] = static_cast<std::uint16_t>(joint);
  return w;
}

SkinWeights SkinWeights::blend(int a, int b, float t) {
  // Quarters are enough for a low-poly bend, and exact in binary, so the
  // two weights always add up to exactly 1.
  const float q = std::round(std::clamp(t, 0.0f, 1.0f) * 4.0f) / 4.0f;
  // With t = 0.3, q is 0.25 and the weights are 0.75 and 0.25; t = 0.1 rounds to 0. The ends go
  // through rigid so that a joint with no weight is not left in a slot.
  if (q <= 0.0f) return rigid(a);
  if (q >= 1.0f) return rigid(b);
  SkinWeights w;
  w.joints = {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), 0, 0};
  w.weights = {1.0f - q, q, 0, 0};
  return w;
}

MeshBuilder::MeshBuilder() : stack_{Mat4(1.0f)} {
  // Gives weights_ a callable target from the start; emit would throw on an empty std::function.
  setJoint(0);
}

void MeshBuilder::setJoint(int joint) {
  weights_ = [w = SkinWeights::rigid(joint)](const Vec3&) { return w; };
}

void MeshBuilder::push(const Mat4& m) {
  // The new matrix acts on points before the outer ones: after pushing a move by 1 and then a
  // scale by 2, x = 1 lands at 3.
  stack_.push_back(stack_.back() * m);
}

void MeshBuilder::pop() {
  // The identity at the bottom stays, so stack_.back() is valid even after surplus pops.
  if (stack_.size() > 1) stack_.pop_back();
}

Vec3 MeshBuilder::toWorld(const Vec3& p) const {
  return Vec3(stack_.back() * glm::vec4(p, 1.0f));
}

void MeshBuilder::addTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  // A mirroring transform turns the winding around; undo that.
  if (glm::determinant(glm::mat3(stack_.back())) < 0.0f) {
    emit(toWorld(a), toWorld(c), toWorld(b));
  } else {
    emit(toWorld(a), toWorld(b), toWorld(c));
  }
}

void MeshBuilder::addTriangleFacing(const Vec3& a, const Vec3& b, const Vec3& c,
                                    const Vec3& outward) {
  // Winding is decided in local space, before any mirroring, which addTriangle handles separately.
  // `outward` needs no unit length, and a dot of zero keeps the given order.
  const Vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, outward) < 0.0f) {
    addTriangle(a, c, b);
  } else {
    addTriangle(a, b, c);
  }
}

void MeshBuilder::addPolygonFacing(const std::vector<Vec3>& points, const Vec3& outward) {
  // Fewer than three points add nothing; a quad gives two triangles, each oriented on its own.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    addTriangleFacing(points[0], points[i], points[i + 1], outward);
  }
}

void MeshBuilder::emit(const Vec3& a, const Vec3& b, const Vec3& c) {
  // Snapping comes before the cross product so that the normal fits the stored positions, and the
  // weight function also sees the snapped point.
  const Vec3 pa = snap(a), pb = snap(b), pc = snap(c);
  const Vec3 n = glm::cross(pb - pa, pc - pa);
  const float len = glm::length(n);
  // Written as a negated comparison so that a NaN length is rejected too, before the division.
  if (!(len > 1e-10f)) return;  // collapsed corners of a primitive leave no face
  const Vec3 normal = n / len;
  const Vec2 uv = swatchUv(swatch_);
  for (const Vec3& p : {pa, pb, pc}) vertices_.push_back({p, normal, uv, weights_(p)});
}

void MeshBuilder::addBox(const Vec3& center, const Vec3& halfSize, float chamfer) {
  const Vec3 h = halfSize;
  // At most half the smallest half extent is cut: half sizes (1, 0.5, 2) with chamfer 0.4 give c =
  // 0.25 and in = (0.75, 0.25, 1.75), so every face keeps some area.
  const float c = std::clamp(chamfer, 0.0f, 0.5f * std::min({h.x, h.y, h.z}));
  const Vec3 in = h - Vec3(c);
  auto at = [&](float x, float y, float z) { return center + Vec3(x, y, z); };

  // The six faces, inset by the chamfer.
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (float s : {-1.0f, 1.0f}) {
      std::vector<Vec3> quad;
      for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        Vec3 p;
        p[axis] = s * h[axis];
        p[u] = su * in[u];
        p[v] = sv * in[v];
        quad.push_back(center + p);
      }
      Vec3 out(0);
      out[axis] = s;
      addPolygonFacing(quad, out);
    }
  }
  if (c <= 0.0f) return;

  // The twelve bevels along the edges.
  for (int k = 0; k < 3; ++k) {
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    for (float sa : {-1.0f, 1.0f}) {
      for (float sb : {-1.0f, 1.0f}) {
        Vec3 p1, p2;
        p1[a] = sa * h[a];
        p1[b] = sb * in[b];
        p2[a] = sa * in[a];
        p2[b] = sb * h[b];
        // p1 lies on the rim of the `a` face and p2 on that of the `b` face; the copies place them
        // at both ends of the edge along k, listed in loop order for the fan.
        Vec3 p1n = p1, p1p = p1, p2n = p2, p2p = p2;
        p1n[k] = p2n[k] = -in[k];
        p1p[k] = p2p[k] = in[k];
        Vec3 out(0);
        out[a] = sa;
        out[b] = sb;
        addPolygonFacing({center + p1n, center + p1p, center + p2p, center + p2n}, out);
      }
    }
  }
  // The eight corner facets.
  for (float sx : {-1.0f, 1.0f}) {
    for (float sy : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f}) {
        addTriangleFacing(at(sx * h.x, sy * in.y, sz * in.z), at(sx * in.x, sy * h.y, sz * in.z),
                          at(sx * in.x, sy * in.y, sz * h.z), Vec3(sx, sy, sz));
      }
    }
  }
}

void MeshBuilder::addLoft(const std::vector<std::vector<Vec3>>& rings, bool capStart, bool capEnd) {
  if (rings.size() < 2) return;
  // The first ring sets the count for all; a shorter later ring would be read out of bounds.
  const std::size_t n = rings.front().size();
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    const auto& r0 = rings[i];
    const auto& r1 = rings[i + 1];
    const Vec3 axis = 0.5f * (centroid(r0) + centroid(r1));
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t k = (j + 1) % n;
      // The direction from the rings' shared centre to the quad's middle serves as outward, which
      // suits sections that surround their centroid.
      const Vec3 mid = 0.25f * (r0[j] + r0[k] + r1[j] + r1[k]);
      addTriangleFacing(r0[j], r0[k], r1[k], mid - axis);
      addTriangleFacing(r0[j], r1[k], r1[j], mid - axis);
    }
  }
  if (capStart) {
    // The cap faces away from the neighbouring ring, whichever way the loft runs.
    addPolygonFacing(rings.front(), centroid(rings[0]) - centroid(rings[1]));
  }
  if (capEnd) {
    const std::size_t last = rings.size() - 1;
    addPolygonFacing(rings.back(), centroid(rings[last]) - centroid(rings[last - 1]));
  }
}

void MeshBuilder::addLathe(const std::vector<Vec2>& profile, int segments, float startAngle) {
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
  const float start = glm::radians(startAngle);
  auto point = [&](const Vec2& p, int j) {
    const float a = start + step * static_cast<float>(j);
    return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
  };
  for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
    const Vec2 d = profile[k + 1] - profile[k];
    // A step up the outside, d = (0, 1), gives (1, 0), away from the axis; a step outwards along
    // the bottom, (1, 0), gives (0, -1), down.
    const Vec2 outward2d(d.y, -d.x);  // the half-section is traced counter-clockwise
    for (int j = 0; j < segments; ++j) {
      const float mid = start + step * (static_cast<float>(j) + 0.5f);
      const Vec3 out =
          outward2d.x * Vec3(std::cos(mid), 0.0f, std::sin(mid)) + Vec3(0.0f, outward2d.y, 0.0f);
      const Vec3 a = point(profile[k], j), b = point(profile[k], j + 1);
      const Vec3 c = point(profile[k + 1], j + 1), e = point(profile[k + 1], j);
      // At radius 0 two corners coincide, so one of the two triangles collapses and emit discards
      // it.
      addTriangleFacing(a, b, c, out);
      addTriangleFacing(a, c, e, out);
    }
  }
}

void MeshBuilder::addTaper(const Vec3& bottom, const Vec3& top, const Vec2& halfBottom,
                           const Vec2& halfTop, float chamfer) {
  const float c0 = std::min({chamfer, halfBottom.x, halfBottom.y});
  const float c1 = std::min({chamfer, halfTop.x, halfTop.y});
  addLoft({shifted(roundedRect(0, halfBottom.x, halfBottom.y, c0), bottom),
           shifted(roundedRect(0, halfTop.x, halfTop.y, c1), top)});
}

std::vector<Vec3> roundedRect(float y, float hx, float hz, float chamfer) {
  // Always eight points, even with chamfer 0, where they coincide in pairs. Sharp and cut sections
  // can therefore be lofted together, and emit drops the empty faces.
  const float c = std::clamp(chamfer, 0.0f, std::min(hx, hz));
  return {{hx, y, -hz + c}, {hx, y, hz - c},   {hx - c, y, hz},   {-hx + c, y, hz},
          {-hx, y, hz - c}, {-hx, y, -hz + c}, {-hx + c, y, -hz}, {hx - c, y, -hz}};
}

std::vector<Vec3> circle(float y, float r, int segments, float startAngle) {
  std::vector<Vec3> ring;
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
  // The first point is not repeated at the end; addLoft closes the loop by wrapping its index.
  for (int i = 0; i < segments; ++i) {
    const float a = glm::radians(startAngle) + step * static_cast<float>(i);
    ring.push_back({r * std::cos(a), y, r * std::sin(a)});
  }
  return ring;
}

std::vector<Vec3> shifted(std::vector<Vec3> ring, const Vec3& offset) {
  for (Vec3& p : ring) p += offset;
  return ring;
}

Mat4 translate(const Vec3& t) {
  return glm::translate(Mat4(1.0f), t);
}
Mat4 scale(const Vec3& s) {
  return glm::scale(Mat4(1.0f), s);
}
Mat4 rotateX(float degrees) {
  return glm::rotate(Mat4(1.0f), glm::radians(degrees), {1, 0, 0});
}
Mat4 rotateY(float degrees) {
  return glm::rotate(Mat4(1.0f), glm::radians(degrees), {0, 1, 0});
}
Mat4 rotateZ(float degrees) {
  return glm::rotate(Mat4(1.0f), glm::radians(degrees), {0, 0, 1});
}
Mat4 mirrorX() {
  return scale({-1, 1, 1});
}

}  // namespace dc::art
