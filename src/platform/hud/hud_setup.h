// Hooking the HUD into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The service's name: components that need it give it at registration, and
// a level refusal names it.
inline constexpr const char* kHudService = "HUD";

// Canvas, HudRect, Image, Button, TextLabel, under those names in level
// files. The canvas, the rectangles and the buttons need the HUD service;
// images and labels are drawn as they are.
void registerHudComponents(ComponentRegistry& registry);

// Gives every scene started from now on a HudSystem: layout of hidden panels
// and on screen changes, button presses right after input.
void installHud(Engine& engine);

}  // namespace dc
