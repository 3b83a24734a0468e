// Hooking cameras and virtual cameras into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The service's name: components that need it give it at registration, and
// a level refusal names it.
inline constexpr const char* kVirtualCameraService = "virtual-camera";

// "Camera", "VirtualCamera" and "VirtualCameraNoise" for level files. The
// camera works on its own; the virtual cameras need the virtual-camera
// service, which hands the live one's pose to the camera.
void registerCameraComponents(ComponentRegistry& registry);

// Gives every scene the engine starts from now on a VirtualCameraSystem, so
// its live virtual camera drives the main camera.
void installVirtualCameras(Engine& engine);

}  // namespace dc
