#include "platform/animation/animation_pose.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render_data/model.h"
#include "platform/time/time.h"

namespace dc {

double clipTime(const AnimatorState& state, const AnimationClip& clip, double secondsInState) {
  // Durations come from the file as floats; read them as the decimal written,
  // as every other timer does, so a whole number of loops lands on 0.
  return clipTime(state, Time::exact(clip.duration), secondsInState);
}

double clipTime(const AnimatorState& state, double duration, double secondsInState) {
  if (duration <= 0) return 0;
  const double t = std::max(0.0, secondsInState) * Time::exact(std::max(0.0f, state.speed));
  if (!state.loop) return std::min(t, duration);
  const double wrapped = std::fmod(t, duration);
  // A time a hair below a whole number of loops is the loop's start, not its end.
  return duration - wrapped <= Time::kTolerance ? 0.0 : wrapped;
}

void AnimationPoses::add(Model& model) {
  const ModelAsset* asset = model.asset().get();
  if (!asset || asset->clips.empty()) return;
  Posed p;
  p.model = Ref<Model>(model);
  p.slotOfNode.assign(asset->nodes.size(), -1);
  for (const AnimationClip& clip : asset->clips)
    for (const AnimationChannel& c : clip.channels) {
      if (c.node < 0 || size_t(c.node) >= asset->nodes.size() || p.slotOfNode[size_t(c.node)] >= 0)
        continue;
      p.slotOfNode[size_t(c.node)] = int(p.targets.size());
      p.targets.push_back(Ref<GameObject>(model.nodeObject(c.node)));
      p.rest.push_back(asset->nodes[size_t(c.node)].rest);
    }
  p.from = p.rest;
  p.to = p.rest;
  // Read once: the decimal reading of a float is costly for every model, every frame.
  for (const AnimationClip& clip : asset->clips) p.durations.push_back(Time::exact(clip.duration));
  posed_.push_back(std::move(p));
}

bool AnimationPoses::sample(Posed& p, const AnimatorState& state, double enteredAt,
                            std::vector<Trs>& out) {
  const Model* model = p.model.get();
  const std::string& name = state.clip.empty() ? state.name : state.clip;
  const AnimationClip* clip = model->asset()->findClip(name);
  if (!clip) {
    std::copy(p.rest.begin(), p.rest.end(), out.begin());
    if (std::find(p.missing.begin(), p.missing.end(), name) == p.missing.end()) {
      p.missing.push_back(name);
      model->engine().log().line("model " + model->gameObject().path() + ": no clip \"" + name +
                                 "\" in " + model->asset()->path);
    }
    return false;
  }
  const double duration = p.durations[size_t(clip - model->asset()->clips.data())];
  const float t = float(clipTime(state, duration, Time::clock() - enteredAt));
  // The slots and rest values come from the file alone: the same clip of the
  // same file at the same time is the same pose.
  const ModelAsset* asset = model->asset().get();
  if (last_.asset == asset && last_.clip == clip && last_.time == t &&
      last_.pose.size() == out.size()) {
    std::copy(last_.pose.begin(), last_.pose.end(), out.begin());
    return true;
  }
  std::copy(p.rest.begin(), p.rest.end(), out.begin());
  for (const AnimationChannel& c : clip->channels) {
    if (c.node < 0 || size_t(c.node) >= p.slotOfNode.size()) continue;
    const int slot = p.slotOfNode[size_t(c.node)];
    if (slot >= 0) c.apply(t, out[size_t(slot)]);
  }
  last_.asset = asset;
  last_.clip = clip;
  last_.time = t;
  last_.pose.assign(out.begin(), out.end());
  return true;
}

void AnimationPoses::pose(Posed& p, Animator& animator) {
  sample(p, animator.currentState(), animator.stateEnteredAt(), p.to);
  if (const AnimatorState* previous = animator.previousState()) {
    const double fade = Time::exact(animator.fadeDuration());
    const double into = Time::clock() - animator.stateEnteredAt();
    const float w = fade > 0 ? float(std::clamp(into / fade, 0.0, 1.0)) : 1.0f;
    if (w < 1) {
      sample(p, *previous, animator.previousEnteredAt(), p.from);
      for (size_t i = 0; i < p.to.size(); ++i) p.to[i] = blend(p.from[i], p.to[i], w);
    }
  }
  for (size_t i = 0; i < p.targets.size(); ++i) {
    GameObject* o = p.targets[i].get();
    if (!o) continue;
    const Trs& v = p.to[i];
    // Unchanged values are not written: a still pose must not look like a
    // code-driven move to the physics world.
    if (o->localPosition() != v.translation) o->setLocalPosition(v.translation);
    if (o->localRotation() != v.rotation) o->setLocalRotation(v.rotation);
    if (o->localScale() != v.scale) o->setLocalScale(v.scale);
  }
}

void AnimationPoses::frameEnd() {
  // Only within a frame is a file's address sure to be that file.
  last_.asset = nullptr;
  posed_.erase(
      std::remove_if(posed_.begin(), posed_.end(), [](const Posed& p) { return !p.model; }),
      posed_.end());
  for (size_t k = 0; k < posed_.size(); ++k) {
    if (k + 1 < posed_.size()) prefetch(posed_[k + 1]);
    Posed& p = posed_[k];
    if (Animator* animator = driver(p, *p.model.get())) pose(p, *animator);
  }
}

void AnimationPoses::prefetch(const Posed& p) {
  // Asked one model ahead: with a thousand enemies their bones are spread
  // over the heap, and the writes to each waited on memory in turn.
  p.model.prefetch();
  p.animator.prefetch();
  for (const Ref<GameObject>& bone : p.targets) bone.prefetch();
}

Animator* AnimationPoses::driver(Posed& p, const Model& model) {
  // Looked up again only when the hierarchy changed or the one found has
  // gone: a thousand models asking every frame cost a type test for each
  // component on the way up.
  const GameObject& object = model.gameObject();
  const uint64_t version = object.scene().hierarchyVersion();
  Animator* animator = p.animator.get();
  if (p.animatorVersion != version || (p.hasAnimator && !animator)) {
    animator = object.getComponentInParent<Animator>();
    p.animator = Ref<Animator>(animator);
    p.animatorVersion = version;
    p.hasAnimator = animator != nullptr;
  }
  if (!animator || !animator->enabled() || !animator->hasController()) return nullptr;
  if (!animator->gameObject().activeInHierarchy()) return nullptr;
  return animator;
}

}  // namespace dc
