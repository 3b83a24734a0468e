#include "platform/core/builtin_components.h"

#include "platform/animation/animation.h"
#include "platform/camera/vcam_setup.h"
#include "platform/core/fields.h"
#include "platform/hud/hud_setup.h"
#include "platform/physics/physics_setup.h"
#include "platform/render_data/render_setup.h"
#include "platform/time/tween_preset.h"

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
