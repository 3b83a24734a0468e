/*
 * Lofts tapered blocks between two rectangles, and hands a body's shadow over to a skinned mesh
 * that exists only to cast it.
 */
#include "shadow_proxy.h"

namespace dc::art {

namespace {

// Both rectangles list their corners in the same order, so the loft joins matching corners and the
// sides do not twist.
std::vector<Vec3> rectangle(const Vec3& center, const Vec2& half) {
  return {center + Vec3(half.x, 0.0f, -half.y), center + Vec3(half.x, 0.0f, half.y),
          center + Vec3(-half.x, 0.0f, half.y), center + Vec3(-half.x, 0.0f, -half.y)};
}

}  // namespace

void addBlock(MeshBuilder& m, const Vec3& bottom, const Vec3& top, const Vec2& halfBottom,
              const Vec2& halfTop) {
  m.addLoft({rectangle(bottom, halfBottom), rectangle(top, halfTop)});
}

int addShadowProxy(Asset& a, int body, const MeshBuilder& proxy) {
  const int node = a.addMeshNode("BodyShadow", -1, proxy);
  a.nodes[node].skinned = true;
  a.nodes[node].shadowsOnly = true;
  a.meshes[a.nodes[node].mesh].skinned = true;
  a.nodes[body].castShadows = false;
  return node;
}

}  // namespace dc::art
