// A two-joint arm, small enough to skin by hand:
//   node 0 "Armature"            the skeleton's root, at the origin
//   node 1 "Root"   joint 0      at (0, 0, 0)
//   node 2 "Tip"    joint 1      at (0, 1, 0) under Root
//   node 3 "Sword"  plain mesh   at (0, 0.5, 0) under Tip
//   node 4 "Body"   skinned mesh of three vertices, all normals +X:
//                   v0 (1, 0, 0) on Root, v1 (1, 2, 0) on Tip,
//                   v2 (1, 1, 0) half on each
// Clips: "Idle" (Tip still), "Swing" (Tip turns 0 → 90° about Z over 1 s,
// linear), "Lift" (Root rises 0 → 2 over 2 s, linear; Tip's scale steps
// from 1 to 2 at 1 s).
#pragma once

#include <cmath>
#include <string>

#include "support/gltf_builder.h"

namespace dc::test {

inline GltfBuilder armBuilder() {
  GltfBuilder b;
  const float s = std::sqrt(0.5f);
  b.node({{"name", "Armature"}, {"children", {1}}});
  b.node({{"name", "Root"}, {"children", {2}}});
  b.node({{"name", "Tip"}, {"translation", {0, 1, 0}}, {"children", {3}}});
  const int swordMesh =
      b.mesh({{"name", "SwordMesh"},
              {"primitives",
               {{{"attributes", {{"POSITION", b.floats({0, 0, 0, 0.1f, 0, 0, 0, 1, 0}, "VEC3")}}},
                 {"mode", 4}}}}});
  b.node({{"name", "Sword"}, {"translation", {0, 0.5, 0}}, {"mesh", swordMesh}});
  b.doc()["images"].push_back({{"uri", "data:image/png;base64,iVBORw0KGgo="}, {"name", "palette"}});
  b.doc()["textures"].push_back({{"source", 0}});
  const int mat = b.material(
      {{"name", "Skin"},
       {"pbrMetallicRoughness",
        {{"baseColorFactor", {0.2, 0.4, 0.6, 1}}, {"baseColorTexture", {{"index", 0}}}}}});
  const int body =
      b.mesh({{"name", "BodyMesh"},
              {"primitives",
               {{{"attributes",
                  {{"POSITION", b.floats({1, 0, 0, 1, 2, 0, 1, 1, 0}, "VEC3")},
                   {"NORMAL", b.floats({1, 0, 0, 1, 0, 0, 1, 0, 0}, "VEC3")},
                   {"JOINTS_0", b.shorts({0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0}, "VEC4")},
                   {"WEIGHTS_0", b.floats({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, "VEC4")}}},
                 {"indices", b.shorts({0, 1, 2}, "SCALAR")},
                 {"material", mat},
                 {"mode", 4}}}}});
  const int ibm = b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                           "MAT4");
  b.skin({{"joints", {1, 2}}, {"inverseBindMatrices", ibm}, {"skeleton", 0}});
  b.node({{"name", "Body"}, {"mesh", body}, {"skin", 0}});
  b.clip("Idle", {{2, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}}});
  b.clip("Swing", {{2, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, s, s}}});
  b.clip("Lift", {{1, "translation", "LINEAR", {0, 2}, {0, 0, 0, 0, 2, 0}},
                  {2, "scale", "STEP", {0, 1}, {1, 1, 1, 2, 2, 2}}});
  return b;
}

inline std::string armGltf() {
  return armBuilder().text();
}

}  // namespace dc::test
