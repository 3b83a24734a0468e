// Out of line so that the arm's document is built by code compiled once.
#include "support/arm_model.h"

#include <cmath>

namespace dc::test {

// Builds a small skinned arm as a glTF document and hands it out as a builder the caller can still
// add to, or as finished text. Nodes are numbered in the order they are added, and parents, skin
// and clips refer to them by those numbers, so a node inserted early would shift every later
// reference.
GltfBuilder armBuilder() {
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
  // JOINTS_0 holds places in the skin's joint list, not node numbers: 1 means node 2, Tip.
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
  // Stored column by column; the second matrix moves by -1 in y to undo Tip's rest position, so v1
  // (1, 2, 0) becomes (1, 1, 0) in Tip's space.
  const int ibm = b.floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0,  0, 1,  //
                            1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                           "MAT4");
  b.skin({{"joints", {1, 2}}, {"inverseBindMatrices", ibm}, {"skeleton", 0}});
  b.node({{"name", "Body"}, {"mesh", body}, {"skin", 0}});
  b.clip("Idle", {{2, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1}}});
  // Quaternions are x, y, z, w, and s is both sine and cosine of 45°, half the turn; at the end v1
  // lands on (-1, 2, 0).
  b.clip("Swing", {{2, "rotation", "LINEAR", {0, 1}, {0, 0, 0, 1, 0, 0, s, s}}});
  b.clip("Lift", {{1, "translation", "LINEAR", {0, 2}, {0, 0, 0, 0, 2, 0}},
                  {2, "scale", "STEP", {0, 1}, {1, 1, 1, 2, 2, 2}}});
  return b;
}

std::string armGltf() {
  return armBuilder().text();
}

}  // namespace dc::test
