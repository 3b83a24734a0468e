/*
 * Registers three component types under the names given as strings, and hands the engine a factory
 * that builds a VirtualCameraSystem from the scene passed to it.
 */
#include "platform/vcam_setup.h"

#include <memory>

#include "platform/character_controller.h"
#include "platform/engine.h"
#include "platform/vcam.h"
#include "platform/vcam_noise.h"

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
