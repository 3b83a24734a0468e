#include "platform/hud/hud_setup.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/particles.h"
#include "platform/render_data/sprite.h"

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
