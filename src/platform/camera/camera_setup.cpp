/*
 * Registers the camera types and installs the system behind the virtual ones. The two virtual
 * types and the system factory share one service constant, which ties them together; Camera names
 * no service.
 */
#include "platform/camera/camera_setup.h"

#include <memory>

#include "platform/camera/camera.h"
#include "platform/camera/vcam.h"
#include "platform/camera/vcam_noise.h"
#include "platform/core/engine.h"

namespace dc {

void registerCameraComponents(ComponentRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<VirtualCamera>("VirtualCamera", kVirtualCameraService);
  registry.add<VirtualCameraNoise>("VirtualCameraNoise", kVirtualCameraService);
}

void installVirtualCameras(Engine& engine) {
  engine.addSystemFactory(kVirtualCameraService,
                          [](Scene& s) { return std::make_unique<VirtualCameraSystem>(s); });
}

}  // namespace dc
