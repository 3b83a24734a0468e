// dashcut's commands: the table main dispatches on and `dashcut --help` lists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace dc {

struct Command {
  std::string name;     // empty for the window, played when no command is named
  std::string summary;  // its line in `dashcut --help`
  // Runs it on the words after its name; returns the exit status.
  std::function<int(const std::vector<std::string>& args)> run;
  Syntax syntax;  // its command line, as its declaration gives it
};

// Every command, the window first.
std::vector<Command> commands();

// The command called `name` ("" for the window); null when there is none.
const Command* findCommand(const std::vector<Command>& all, std::string_view name);

// `dashcut --help`: a line per command and the window's options.
std::string mainHelp(const std::vector<Command>& all);

}  // namespace dc
