// What the page's test hook (window.dashcut) reads and asks of the game. The
// page gets the game's address when it starts and passes it back, so nothing
// here is kept between calls.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/number_format.h"
#include "platform/core/engine.h"
#include "platform/hud/hud.h"
#include "platform/storage/settings.h"
#include "web/web_game.h"

using dc::web::WebGame;

extern "C" {

// The trace lines so far (the test mode keeps them in memory).
EMSCRIPTEN_KEEPALIVE const char* dashcut_trace_data(WebGame* game) {
  return game->engine().trace().captured().data();
}
EMSCRIPTEN_KEEPALIVE double dashcut_trace_size(WebGame* game) {
  return double(game->engine().trace().captured().size());
}

EMSCRIPTEN_KEEPALIVE double dashcut_frame(WebGame* game) {
  return double(game->engine().frame());
}

// Writes the CSS point to `out` (two floats); false behind the camera or
// without one.
EMSCRIPTEN_KEEPALIVE int dashcut_world_to_css(WebGame* game, float x, float y, float z,
                                              float* out) {
  const auto p = game->worldToCss(dc::Vec3(x, y, z));
  if (!p) return 0;
  out[0] = p->x;
  out[1] = p->y;
  return 1;
}

// The coin label's text for `value` under the page's locale, cut to fit the
// `capacity` bytes of `out` with its terminating zero.
EMSCRIPTEN_KEEPALIVE void dashcut_coin_text(WebGame* game, double value, char* out, int capacity) {
  if (capacity <= 0) return;
  const std::string text = dc::formatN0(int64_t(value), game->engine().config().digitGrouping);
  const size_t length = std::min(text.size(), size_t(capacity - 1));
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

// Writes the CSS rectangle of the HUD object at `path` to `out` (left, top,
// right, bottom); false when there is no such HUD object.
EMSCRIPTEN_KEEPALIVE int dashcut_hud_rect_css(WebGame* game, const char* path, float* out) {
  const auto r = game->hudRectCss(path);
  if (!r) return 0;
  out[0] = r->min.x;
  out[1] = r->min.y;
  out[2] = r->max.x;
  out[3] = r->max.y;
  return 1;
}

// Stores a settings key as the game does (the copy to the browser's storage
// follows), for the settings that have no button yet ("Sound", "Haptics").
EMSCRIPTEN_KEEPALIVE void dashcut_set_setting(WebGame* game, const char* key, int value) {
  game->engine().settings().setInt(key, value);
}

// Negative runs on.
EMSCRIPTEN_KEEPALIVE void dashcut_hold_after(WebGame* game, double frames) {
  if (frames < 0)
    game->holdAfter(std::nullopt);
  else
    game->holdAfter(int64_t(frames));
}

}  // extern "C"
