// Path and nearest-point queries on a level's navmesh with this build's
// answers, as JSON: the answers another navmesh backend must give for the
// same bytes (the phone build's, checked by tests/web/nav_paths.test.mjs).
#pragma once

#include <string>

namespace dc {

class NavMesh;
class Scene;
struct NavBakeInput;

// A few queries that reach the mesh's edges and its carved holes: the hero's
// start to the exit, past each carved obstacle, to the far corners, to and
// from a point off the mesh; `input` is what the mesh was baked from.
// `meshFile` names the .mset the answers are for.
std::string navMeshQueriesJson(const Scene& scene, const NavBakeInput& input, const NavMesh& mesh,
                               const std::string& meshFile);

}  // namespace dc
