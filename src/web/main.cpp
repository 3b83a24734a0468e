// dashcut in the browser: the page has mounted the player's storage and the
// navigation bridge is ready before main runs. main makes the game and hands
// it to the browser's main loop, which calls it once per animation frame for
// the life of the page.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "web/web_game.h"

namespace {

void frame(void* game) {
  static_cast<dc::web::WebGame*>(game)->frame();
}

EM_JS(void, tellPageGameStarted, (void* game), {
  if (Module.onGameStarted) Module.onGameStarted(game);
});

EM_JS(void, tellPageGameFailed, (const char* reason), {
  if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(reason));
});

}  // namespace

int main(int argc, char** argv) {
  dc::web::WebOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--test") options.testMode = true;
    if (argument == "--locale" && i + 1 < argc) options.locale = argv[++i];
    if (argument == "--world-pixels" && i + 1 < argc)
      options.worldPixels = std::max(0, std::atoi(argv[++i]));
  }

  std::string error;
  auto game = dc::web::WebGame::create(options, &error);
  if (!game) {
    std::fprintf(stderr, "dashcut: %s\n", error.c_str());
    tellPageGameFailed(error.c_str());
    return 1;
  }
  tellPageGameStarted(game.get());
  // The loop never returns here (the browser calls `frame`), so the game
  // lives as long as the page.
  emscripten_set_main_loop_arg(frame, game.get(), 0, true);
  return 0;
}
