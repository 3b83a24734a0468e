/*
 * Plays a tween described by level data: the start value is captured once, and each play puts the
 * object back on it and hands the way to the end value to the scene's TweenManager. Both start()
 * and restart() go through capture(), so whichever runs first fixes that value for good. The id of
 * the latest play stays in running_, through which a later restart or the component's destruction
 * stops it.
 */
#include "platform/time/tween_preset.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/time/ease.h"

namespace dc {

namespace {

// A kind added here also needs its branches in capture() and restart(), where the last else takes
// it for a scale, and its name in the message of validateFields().
constexpr std::array<std::string_view, 5> kKinds = {"move", "localMove", "localRotate", "scale",
                                                    "uniformScale"};

bool knownKind(std::string_view kind) {
  for (auto k : kKinds)
    if (k == kind) return true;
  return false;
}

std::string easeList() {
  std::string out;
  for (int i = 0; i < kEaseCount; ++i) {
    if (i) out += ", ";
    out += easeName(Ease(i));
  }
  return out;
}

}  // namespace

void TweenPreset::declareFields(FieldList<TweenPreset>& f) {
  f.add("id", &TweenPreset::id);
  f.add("kind", &TweenPreset::kind);
  f.add("to", &TweenPreset::to);
  f.add("relative", &TweenPreset::relative);
  f.add("duration", &TweenPreset::duration);
  f.add("ease", &TweenPreset::ease);
  f.add("delay", &TweenPreset::delay);
  f.add("autoPlay", &TweenPreset::autoPlay);
}

std::string TweenPreset::validateFields() {
  if (!knownKind(kind))
    return "field 'kind': '" + kind +
           "' is not one of move, localMove, localRotate, scale, uniformScale";
  if (!easeByName(ease))
    return "field 'ease': '" + ease + "' is not an ease name (one of " + easeList() + ")";
  return {};
}

void TweenPreset::capture() {
  if (captured_) return;
  captured_ = true;
  GameObject& o = gameObject();
  if (kind == "move")
    startValue_ = o.position();
  else if (kind == "localMove")
    startValue_ = o.localPosition();
  else if (kind == "localRotate")
    startRotation_ = o.localRotation();
  else
    startValue_ = o.localScale();
}

void TweenPreset::start() {
  capture();
  if (autoPlay) restart();
}

void TweenPreset::onDestroy() {
  // The tween targets the object, not this component, so it would run on if only the component
  // went away. An id that has already finished is ignored by kill().
  if (running_) scene().tweens().kill(running_);
}

void TweenPreset::restart() {
  // Level data is checked at load, but a preset made in code may not be:
  // an unknown kind or ease plays nothing rather than something arbitrary.
  const auto curve = easeByName(ease);
  if (!curve || !knownKind(kind)) return;
  capture();
  GameObject& o = gameObject();
  TweenManager& tweens = scene().tweens();
  // Without this, an earlier play would go on moving the object while the new one waits out its
  // delay.
  tweens.kill(running_);
  TweenSetup setup;
  if (kind == "localRotate") {
    // Relative angles add up per axis in degrees: a start of (0, 30, 0) with `to` (0, 45, 0) ends
    // at (0, 75, 0).
    const Quat end =
        relative ? eulerDegrees(toEulerDegrees(startRotation_) + to) : eulerDegrees(to);
    // The tween reads its start at its first update after the delay, so the object must be back in
    // place by then.
    o.setLocalRotation(startRotation_);
    setup = tweens.localRotate(o, end, duration);
  } else {
    const Vec3 target = kind == "uniformScale" ? Vec3(to.x) : to;
    // Relative scales add, not multiply: a start of (1, 2, 1) with a uniform 0.5 ends at (1.5,
    // 2.5, 1.5).
    const Vec3 end = relative ? startValue_ + target : target;
    if (kind == "move") {
      o.setPosition(startValue_);
      setup = tweens.move(o, end, duration);
    } else if (kind == "localMove") {
      o.setLocalPosition(startValue_);
      setup = tweens.localMove(o, end, duration);
    } else {
      o.setLocalScale(startValue_);
      setup = tweens.scale(o, end, duration);
    }
  }
  // A refused tween gives an empty setup: both options do nothing and running_ becomes the zero
  // id.
  setup.ease(*curve).delay(delay);
  running_ = setup.id();
}

bool TweenPreset::restartById(GameObject& object, std::string_view presetId) {
  bool any = false;
  // By index: a restart does not add components, but stay safe if one did.
  const auto& components = object.components();
  for (size_t i = 0; i < components.size(); ++i) {
    auto* p = dynamic_cast<TweenPreset*>(components[i].get());
    if (!p || !p->alive() || p->id != presetId) continue;
    p->restart();
    // Counts a matching preset even when its restart() returned early without playing.
    any = true;
  }
  Engine& engine = object.scene().engine();
  if (any) {
    if (engine.trace().enabled()) engine.trace().preset(object.path(), presetId);
  } else
    engine.log().line("no preset tween \"" + std::string(presetId) + "\" on " + object.path());
  return any;
}

}  // namespace dc
