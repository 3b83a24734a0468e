/*
 * Turns the command's arguments into an exit status: 2 when parsing fails, 0 after printing help,
 * otherwise what runDemo returns.
 */
#include "app/demo.h"

#include <cstdio>

#include "app/demo_options.h"
#include "app/demo_run.h"

namespace dc {

int demoMain(const std::vector<std::string>& args) {
  DemoOptions options;
  std::string error;
  if (!parseDemoOptions(args, options, &error)) {
    std::fprintf(stderr, "dashcut demo: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(demoHelp(), stdout);
    return 0;
  }
  return runDemo(options);
}

}  // namespace dc
