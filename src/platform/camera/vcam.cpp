/*
 * Tracks a scene's virtual cameras and copies the live one's pose to the main camera. A camera
 * joins the scene's system in awake(), if the scene has one. drive() runs at scene start with zero
 * time and at each frame end with the scaled delta; it picks the live camera afresh, traces a
 * change, runs on that camera's noise and writes the pose. The noise of cameras that are not live
 * stands still.
 */
#include "platform/camera/vcam.h"

#include <algorithm>

#include "platform/base/math.h"
#include "platform/camera/camera.h"
#include "platform/camera/vcam_noise.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/time.h"

namespace dc {

// [SECTION] VirtualCamera

void VirtualCamera::declareFields(FieldList<VirtualCamera>& f) {
  f.add("priority", &VirtualCamera::priority);
}

VirtualCameraNoise* VirtualCamera::noiseStage() const {
  if (auto* noise = gameObject().getComponent<VirtualCameraNoise>()) return noise;
  engine().log().line("error: VirtualCamera '" + gameObject().path() +
                      "' has no noise stage (no VirtualCameraNoise on its object)");
  return nullptr;
}

bool VirtualCamera::isActive() const {
  return enabled() && gameObject().activeInHierarchy();
}

void VirtualCamera::awake() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::of(scene())) system->add(*this);
}

// [SECTION] VirtualCameraSystem

VirtualCameraSystem* VirtualCameraSystem::of(Scene& scene) {
  return scene.system<VirtualCameraSystem>();
}

void VirtualCameraSystem::add(VirtualCamera& camera) {
  const Ref<VirtualCamera> ref(camera);
  // A camera added again keeps its first place, which matters because place decides ties.
  for (const auto& c : cameras_)
    if (c == ref) return;
  cameras_.push_back(ref);
}

VirtualCamera* VirtualCameraSystem::live() {
  // Dead references go first, since the loop below uses each pointer without a null check.
  std::erase_if(cameras_, [](const Ref<VirtualCamera>& c) { return !c; });
  VirtualCamera* best = nullptr;
  for (const auto& ref : cameras_) {
    VirtualCamera* c = ref.get();
    // The strict comparison keeps the earlier camera on a tie: priorities 10, 20, 20 pick the
    // second.
    if (c->isActive() && (!best || c->priority > best->priority)) best = c;
  }
  return best;
}

void VirtualCameraSystem::sceneStarted() {
  drive(0);
}

void VirtualCameraSystem::frameEnd() {
  drive(Time::scaledDelta());
}

void VirtualCameraSystem::drive(double scaledSeconds) {
  VirtualCamera* camera = live();
  // If the last live camera was destroyed, lastLive_ reads null and equals a null result; hadLive_
  // still remembers it, so the loss is traced.
  if (camera != lastLive_.get() || (!camera && hadLive_)) {
    auto line = scene_.engine().trace().line("vcam");
    if (camera)
      line.str("live", camera->gameObject().path());
    else
      line.str("live", "");
  }
  // Stored before the early returns, so a change is traced once even when there is no main camera
  // to move.
  lastLive_ = camera;
  hadLive_ = camera != nullptr;
  if (!camera) return;

  Camera* main = Camera::main(scene_);
  if (!main) return;
  GameObject& out = main->gameObject();
  GameObject& rig = camera->gameObject();
  // Driving its own object would add each frame's shake on top of the last. The error is logged
  // once, not every frame.
  if (&out == &rig) {
    if (!reportedFeedback_)
      scene_.engine().log().line("error: VirtualCamera '" + rig.path() +
                                 "' is on the main camera's own object and cannot drive it");
    reportedFeedback_ = true;
    return;
  }

  Vec3 position = rig.position();
  Quat rotation = rig.rotation();
  if (auto* noise = rig.getComponent<VirtualCameraNoise>(); noise && noise->enabled()) {
    noise->advance(scaledSeconds);
    const VirtualCameraNoise::Offset shake = noise->offset();
    // The position offset is turned by the unshaken rotation, so this must come before the
    // rotation changes. Multiplying the shake on the right applies it in the camera's own frame.
    position += rotation * shake.position;
    rotation = rotation * eulerDegrees(shake.rotation);
  }
  // A non-finite result leaves the main camera at its previous pose.
  if (isFinite(position) && isFinite(rotation)) out.setPositionAndRotation(position, rotation);
}

}  // namespace dc
