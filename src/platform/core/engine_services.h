// Every per-scene service of the engine, installed in dependency order.
#pragma once

namespace dc {

class Engine;

// Installs the HUD, particles, physics, navigation, animation poses and
// virtual cameras (hud_setup.h, particle_setup.h, ... install one each), so
// that every scene the engine starts from now on has them all.
void installEngineServices(Engine& engine);

}  // namespace dc
