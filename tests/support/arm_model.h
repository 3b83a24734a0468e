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

#include <string>

#include "support/gltf_builder.h"

namespace dc::test {

GltfBuilder armBuilder();
std::string armGltf();

}  // namespace dc::test
