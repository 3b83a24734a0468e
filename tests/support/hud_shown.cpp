#include "support/hud_shown.h"

#include "platform/hud/text_label.h"

namespace dc::test {

std::vector<std::pair<std::string, ScreenRect>> hudShown(Scene& scene) {
  std::vector<std::pair<std::string, ScreenRect>> out;
  for (auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    // The first minute's hand points at the play on purpose, and goes at the first tap.
    if (o->path().starts_with("HUD/Hand")) continue;
    const auto* text = o->getComponent<TextLabel>();
    const bool draws = (text && !text->text().empty()) || o->getComponent<HudImage>();
    if (!draws || !o->getComponent<HudRect>()) continue;
    const auto r = hudScreenRect(*o);
    if (r && r->max.x - r->min.x > 0 && r->max.y - r->min.y > 0) out.emplace_back(o->path(), *r);
  }
  return out;
}

}  // namespace dc::test
