// What the HUD draws on the screen at this moment, for tests that keep the
// play clear of it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene.h"
#include "platform/hud/hud.h"

namespace dc::test {

// Each shown text (with something to say) and image, by its object's path,
// with its rectangle on the screen; the first minute's hand left out.
std::vector<std::pair<std::string, ScreenRect>> hudShown(Scene& scene);

}  // namespace dc::test
