// Everything an engine needs to play the game: component types and the
// per-scene services, plus the lookups the runner needs from them.
#pragma once

#include <optional>
#include <string>

#include "platform/base/math.h"

namespace dc {

class Engine;
class GameObject;

void setUpGame(Engine& engine);

// The screen point of a world point through the scene's main camera.
std::optional<Vec2> worldToScreenPoint(Engine& engine, Vec3 world);
// The screen point at the centre of a HUD object's rectangle.
std::optional<Vec2> hudScreenPoint(Engine& engine, const std::string& path);
// The field of view of a watched camera object.
std::optional<double> watchedFieldOfView(const GameObject& object);

}  // namespace dc
