/*
 * Gathers the component registrations of the platform's areas into one call. Only TweenPreset is
 * added directly; the other types come from one helper per area, so a new type belongs in its
 * area's helper and a new area needs a call here.
 */
#include "platform/core/builtin_components.h"

#include "platform/animation/animation_setup.h"
#include "platform/camera/camera_setup.h"
#include "platform/core/fields.h"
#include "platform/hud/hud_setup.h"
#include "platform/navigation/navigation_setup.h"
#include "platform/physics/physics_setup.h"
#include "platform/render_data/particle_setup.h"
#include "platform/render_data/render_setup.h"
#include "platform/time/tween_preset.h"

namespace dc {

void registerBuiltinComponents(ComponentRegistry& registry) {
  registry.add<TweenPreset>("TweenPreset");
  registerAnimationComponents(registry);
  registerHudComponents(registry);
  registerParticleComponents(registry);
  registerPhysicsComponents(registry);
  registerNavigationComponents(registry);
  registerRenderComponents(registry);
  registerCameraComponents(registry);
}

}  // namespace dc
