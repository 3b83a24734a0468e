// The page's side of the sound: the browser's audio context starts
// suspended until a gesture the page handles itself (the game's touch
// handlers stop the events emscripten's own unlock listens for), holds while
// the tab is hidden, and vibration goes to navigator.vibrate where the
// browser has one.
#pragma once

#include <cstdint>
#include <span>

namespace dc::web {

// From a touch or a press: resumes the audio context unless the tab is hidden.
void resumeAudio();
// Suspends the audio while the tab is hidden and resumes it when it shows.
void followVisibility();
// navigator.vibrate(pattern); nothing where the browser has none.
void vibrate(std::span<const int32_t> pattern);

}  // namespace dc::web
