// Animation poses: each animated model is posed from its Animator's state.
//
// Once per frame, after tweens and sequences (SceneSystem::frameEnd), every
// model with clips whose Animator (on the model's object or its nearest
// ancestor with one) is enabled and active:
//   1. samples the clip of the current state at (scaled seconds since the
//      state was entered) × speed, wrapped into the clip when the state
//      loops, held at its end when not;
//   2. while the Animator reports a state being faded out of, samples that
//      state the same way and blends from it to the current one by
//      (seconds since entry) ÷ fade;
//   3. writes the result into the local transforms of the node objects the
//      model's clips animate. A property no clip of the state keys keeps the
//      node's rest value from the file.
// A disabled Animator (or one on an inactive object) writes nothing: the pose
// stays where it was. A state whose clip the model lacks holds the rest pose,
// and the log says so once per model and clip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/core/ref.h"
#include "platform/core/scene_system.h"

namespace dc {

class Animator;
class GameObject;
class Model;
struct AnimatorState;
struct ModelAsset;

// Where in `clip` a state is after `secondsInState` of scaled time.
double clipTime(const AnimatorState& state, const AnimationClip& clip, double secondsInState);
// The same for a clip whose duration, read as the decimal written
// (Time::exact), is `duration`.
double clipTime(const AnimatorState& state, double duration, double secondsInState);

class AnimationPoses : public SceneSystem {
 public:
  // Poses this model from now on (Model does this when it registers, if it has clips).
  void add(Model& model);
  size_t count() const { return posed_.size(); }

  void frameEnd() override;

 private:
  struct Posed {
    Ref<Model> model;
    // The animator that drives it, as found at `animatorVersion` of the
    // scene's hierarchy (`hasAnimator` false: there was none).
    Ref<Animator> animator;
    uint64_t animatorVersion = ~uint64_t(0);
    bool hasAnimator = false;
    std::vector<Ref<GameObject>> targets;  // per slot: the animated nodes' objects
    std::vector<int> slotOfNode;           // node index to slot, or -1
    std::vector<Trs> rest, from, to;       // per slot
    std::vector<double> durations;         // per clip of the model: Time::exact of its duration
    std::vector<std::string> missing;      // clip names already reported
  };
  void pose(Posed& p, Animator& animator);
  // The enabled, active animator posing the model now, if any.
  static Animator* driver(Posed& p, const Model& model);
  // Asks the caches for what posing `p` will read and write.
  static void prefetch(const Posed& p);
  bool sample(Posed& p, const AnimatorState& state, double enteredAt, std::vector<Trs>& out);

  std::vector<Posed> posed_;
  // The last pose sampled this frame. Models of one file playing one clip at
  // one time (enemies idling since the level started) share it: sampled
  // once, copied after.
  struct LastSample {
    const ModelAsset* asset = nullptr;
    const AnimationClip* clip = nullptr;
    float time = 0;
    std::vector<Trs> pose;
  };
  LastSample last_;
};

}  // namespace dc
