/*
 * Registers the HUD, sprite, line and particle components under their level-file names, and adds
 * two system factories. Each factory call makes a separate HudSystem or ParticleWorld bound to the
 * scene it is given, so scenes do not share these systems.
 */
#include "platform/hud_setup.h"

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/hud.h"
#include "platform/line_renderer.h"
#include "platform/particles.h"
#include "platform/sprite.h"
#include "platform/text_label.h"

namespace dc {

void registerHudComponents(ComponentRegistry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<HudRect>("HudRect");
  registry.add<HudImage>("Image");
  registry.add<Button>("Button");
  registry.add<TextLabel>("TextLabel");
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<LineRenderer>("LineRenderer");
  registry.add<ParticleSystem>("ParticleSystem");
}

void installHud(Engine& engine) {
  engine.addSystemFactory([](Scene& scene) { return std::make_unique<HudSystem>(scene); });
  engine.addSystemFactory([](Scene& scene) { return std::make_unique<ParticleWorld>(scene); });
}

}  // namespace dc
