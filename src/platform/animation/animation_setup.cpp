/*
 * Ties the two halves of animation to one service name: the Animator component is registered as
 * needing it, and each scene gets its own AnimationPoses under it.
 */
#include "platform/animation/animation_setup.h"

#include "platform/animation/animation.h"
#include "platform/animation/animation_pose.h"
#include "platform/core/engine.h"

namespace dc {

void registerAnimationComponents(ComponentRegistry& registry) {
  registry.add<Animator>("Animator", kAnimationPoseService);
}

void installAnimationPoses(Engine& engine) {
  engine.addSystemFactory(kAnimationPoseService,
                          [](Scene&) { return std::make_unique<AnimationPoses>(); });
}

}  // namespace dc
