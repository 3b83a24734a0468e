/*
 * Adds the built-in component types to a registry under the names used to look them up: Animator
 * and TweenPreset directly, the rest through one helper for each area.
 */
#include "platform/builtin_components.h"

#include "platform/animation.h"
#include "platform/fields.h"
#include "platform/hud_setup.h"
#include "platform/physics_setup.h"
#include "platform/render_setup.h"
#include "platform/tween_preset.h"
#include "platform/vcam_setup.h"

namespace dc {

void registerBuiltinComponents(ComponentRegistry& registry) {
  registry.add<Animator>("Animator");
  registry.add<TweenPreset>("TweenPreset");
  registerHudComponents(registry);
  registerPhysicsComponents(registry);
  registerRenderComponents(registry);
  registerVirtualCameraComponents(registry);
}

}  // namespace dc
