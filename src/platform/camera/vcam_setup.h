// Hooking virtual cameras and the character controller into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// "VirtualCamera", "VirtualCameraNoise" and "CharacterController" for level
// files.
void registerVirtualCameraComponents(ComponentRegistry& registry);

// Gives every scene the engine starts from now on a VirtualCameraSystem, so
// its live virtual camera drives the main camera.
void installVirtualCameras(Engine& engine);

}  // namespace dc
