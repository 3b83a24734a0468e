#include "web/audio_web.h"

#include <emscripten.h>

namespace {

// AL is emscripten's OpenAL library object; its context's audioCtx is the
// page's Web Audio context. Its state at the start and each change go to the
// console, where the browser test reads them (a test's own calls into the
// page would count as gestures).
// JavaScript inside: clang-format would read its === and => as C++.
// clang-format off
EM_JS(void, dashcut_resume_audio, (), {
  if (typeof AL === 'undefined' || !AL.currentCtx || document.visibilityState === 'hidden')
    return;
  const audio = AL.currentCtx.audioCtx;
  if (audio.state !== 'running') audio.resume();
});

EM_JS(void, dashcut_follow_visibility, (), {
  if (typeof AL === 'undefined' || !AL.currentCtx) return;
  const audio = AL.currentCtx.audioCtx;
  const report = () => console.log('dashcut audio: ' + audio.state);
  report();
  audio.addEventListener('statechange', report);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden')
      audio.suspend();
    else
      audio.resume();
  });
});

EM_JS(void, dashcut_vibrate, (const int32_t* pattern, int count), {
  if (typeof navigator.vibrate !== 'function') return;
  navigator.vibrate(Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count)));
});
// clang-format on

}  // namespace

namespace dc::web {

void resumeAudio() {
  dashcut_resume_audio();
}

void followVisibility() {
  dashcut_follow_visibility();
}

void vibrate(std::span<const int32_t> pattern) {
  dashcut_vibrate(pattern.data(), int(pattern.size()));
}

}  // namespace dc::web
