#include "platform/core/engine_services.h"

#include "platform/animation/animation_setup.h"
#include "platform/camera/camera_setup.h"
#include "platform/hud/hud_setup.h"
#include "platform/navigation/navigation_setup.h"
#include "platform/physics/physics_setup.h"
#include "platform/render_data/particle_setup.h"

namespace dc {

// Each frame phase runs the scene's systems in the order installed here, so
// this order is part of every trace: a new service goes after what it reads.
void installEngineServices(Engine& engine) {
  // First in the frame's input phase: a button press reaches its operation
  // before any component's step reads the same press as a tap.
  installHud(engine);
  // Effects step at the frame's end and emit from their object's pose as it
  // stands: one under an animated node emits from the pose of the frame
  // before, since the poses below are written after them.
  installParticles(engine);
  // Navigation bakes from the physics colliders when the scene starts, and a
  // level's colliders load only where physics is installed.
  installPhysics(engine);
  installNavigation(engine);
  // Poses are written at the frame's end, after the frame's fixed steps have
  // moved the bodies; the physics world takes the posed nodes up before the
  // next step.
  installAnimationPoses(engine);
  // Last: the live virtual camera may hang under an animated node, so it
  // drives the main camera from the pose just written.
  installVirtualCameras(engine);
}

}  // namespace dc
