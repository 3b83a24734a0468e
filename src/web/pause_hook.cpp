// What the page tells the game about the player looking away or going back:
// the tab hidden pauses a game in play (a paused one stays paused), and the
// phone's back gesture pauses or resumes as Escape does in the window.
#include <emscripten.h>

#include "hud/pause_menu.h"
#include "platform/core/engine.h"
#include "web/web_game.h"

using dc::web::WebGame;

extern "C" {

EMSCRIPTEN_KEEPALIVE void dashcut_page_hidden(WebGame*) {
  if (dc::PauseMenu* pause = dc::PauseMenu::instance.get()) pause->Hidden();
}

// 1 when the gesture paused or resumed the game, 0 when there was nothing
// to pause (a result panel shows): the page then lets the browser go back.
EMSCRIPTEN_KEEPALIVE int dashcut_back(WebGame* game) {
  dc::PauseMenu* pause = dc::PauseMenu::instance.get();
  if (!pause) return 0;
  const bool paused = game->engine().paused();
  if (!paused && !pause->available()) return 0;
  pause->Toggle();
  return 1;
}

}  // extern "C"
