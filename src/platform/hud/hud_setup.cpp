/*
 * Introduces the HUD to an engine in two steps: component types go into the registry under their
 * level-file names, some tied to the HUD service, and a factory filed under that same service name
 * builds a HudSystem for a scene.
 */
#include "platform/hud/hud_setup.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"

namespace dc {

void registerHudComponents(ComponentRegistry& registry) {
  registry.add<Canvas>("Canvas", kHudService);
  registry.add<HudRect>("HudRect", kHudService);
  registry.add<HudImage>("Image");
  registry.add<Button>("Button", kHudService);
  registry.add<TextLabel>("TextLabel");
}

void installHud(Engine& engine) {
  engine.addSystemFactory(kHudService,
                          [](Scene& scene) { return std::make_unique<HudSystem>(scene); });
}

}  // namespace dc
