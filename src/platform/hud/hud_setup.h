// Registration of the render-data and HUD components, and the per-scene
// services that run them.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// Canvas, HudRect, Image, Button, TextLabel, SpriteRenderer, LineRenderer,
// ParticleSystem, under those names in level files.
void registerHudComponents(ComponentRegistry& registry);
// Gives every scene started from now on a HudSystem (layout, button presses)
// and a ParticleWorld (effects stepped at the end of each frame).
void installHud(Engine& engine);

}  // namespace dc
