// dashcut: the command line. Plays in a window (where there is no display:
// the levels headless, as `dashcut demo` plays them, or the scene --scene
// names, as `dashcut sim` plays it), runs scenes headless, renders a frame to
// a picture, prints the event outbox; `dashcut --help` lists the commands.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::vector<dc::Command> all = dc::commands();
  // Words that start with "-" are the window's options: it is the command
  // when none is named.
  const bool named = !args.empty() && !args[0].starts_with("-");
  if ((named && args[0] == "help") || (!named && dc::asksForHelp(args))) {
    std::fputs(dc::mainHelp(all).c_str(), stdout);
    return 0;
  }
  if (!named) return dc::findCommand(all, "")->run(args);
  // An empty word names no command, not the window.
  const dc::Command* command = args[0].empty() ? nullptr : dc::findCommand(all, args[0]);
  if (!command) {
    std::fprintf(stderr, "dashcut: unknown command '%s' (see dashcut --help)\n", args[0].c_str());
    return 2;
  }
  return command->run(std::vector<std::string>(args.begin() + 1, args.end()));
}
