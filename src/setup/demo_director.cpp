/*
 * Counts the run in the settings, reports it to analytics and plays one coroutine. Tweens are
 * started without being awaited, so the waits between them set the pace and have to follow the
 * tweens' durations.
 */
#include "setup/demo_director.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/storage/analytics.h"
#include "platform/storage/settings.h"
#include "platform/time/time.h"
#include "platform/time/tween.h"
#include "platform/time/tween_preset.h"

namespace dc {

void DemoDirector::awake() {
  engine().analytics().initialize();
}

void DemoDirector::start() {
  const int32_t runs = engine().settings().getInt("DemoRuns", 0) + 1;
  engine().settings().setInt("DemoRuns", runs);
  engine().analytics().progressionEvent(ProgressionStatus::Start, "DemoStart",
                                        std::to_string(runs));
  startSequence(Show());
}

void DemoDirector::setTimeScale(float scale) {
  Time::setTimeScale(scale);
  // The fixed step keeps its ratio to the time scale: 0.02 * 0.3 = 0.006 in slow motion, and 0.02
  // again at scale 1.
  Time::setFixedDeltaTime(0.02f * Time::timeScale());
}

Sequence DemoDirector::Show() {
  engine().log().line("demo: dash");
  // Taken before the first move, so the dash back ends exactly where the show began.
  const Vec3 home = mover->position();
  scene().tweens().move(*mover, home + Vec3(0, 0, 10), moveTime).ease(Ease::Linear);
  co_await wait(moveTime);

  engine().log().line("demo: slow motion");
  setTimeScale(0.3f);
  scene().tweens().jump(*bouncer, bouncer->position(), 2.0f, 1, 0.3f, false);
  co_await wait(0.3f);
  setTimeScale(1);

  engine().log().line("demo: back");
  scene().tweens().move(*mover, home, moveTime).ease(Ease::OutBack).onComplete([this] {
    engine().analytics().progressionEvent(
        ProgressionStatus::Complete, "DemoComplete",
        std::to_string(engine().settings().getInt("DemoRuns", 0)));
  });
  // Half a second longer than the move back: 1.1 with the default moveTime of 0.6.
  co_await wait(moveTime + 0.5f);
  TweenPreset::restartById(*beacon, "Flash");
  engine().log().line("demo: done");
}

}  // namespace dc
