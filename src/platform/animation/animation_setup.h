// Hooking animation into an engine.
#pragma once

namespace dc {

class ComponentRegistry;
class Engine;

// The service's name: components that need it give it at registration, and
// a level refusal names it.
inline constexpr const char* kAnimationPoseService = "animation-pose";

// "Animator" for level files. It needs the animation-pose service: without
// it the states change and no model moves.
void registerAnimationComponents(ComponentRegistry& registry);

// Gives every scene the engine starts from now on its AnimationPoses, which
// pose the animated models at the end of each frame.
void installAnimationPoses(Engine& engine);

}  // namespace dc
