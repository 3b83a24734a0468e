/*
 * Registers the two virtual camera types and the character controller by name, and adds a factory
 * that builds a VirtualCameraSystem for the scene it is given, with no service name attached to
 * any of them.
 */
#include "platform/camera/vcam_setup.h"

#include <memory>

#include "platform/camera/vcam.h"
#include "platform/camera/vcam_noise.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"

namespace dc {

void registerVirtualCameraComponents(ComponentRegistry& registry) {
  registry.add<VirtualCamera>("VirtualCamera");
  registry.add<VirtualCameraNoise>("VirtualCameraNoise");
  registry.add<CharacterController>("CharacterController");
}

void installVirtualCameras(Engine& engine) {
  engine.addSystemFactory([](Scene& s) { return std::make_unique<VirtualCameraSystem>(s); });
}

}  // namespace dc
