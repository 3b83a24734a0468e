/*
 * Builds the table that ties each command's name to its summary, its runner and its syntax. The
 * help text is composed from that same table, so a new entry in commands() is both runnable and
 * listed.
 */
#include "app/commands.h"

#include "app/check.h"
#include "app/demo_run.h"
#include "app/events.h"
#include "app/navmesh_export.h"
#include "app/play.h"
#include "app/shot.h"
#include "app/sim.h"
#include "app/solve.h"

namespace dc {

namespace {

// Where the summaries start in `dashcut --help`.
constexpr size_t kSummaryColumn = 32;

// The lambda outlives this call, so it holds copies of `name` and `run`. The declaration of O is
// read here for the stored syntax, and again by runCommand on each run.
template <class O>
Command command(const std::string& name, std::string summary, int (*run)(const O&)) {
  return {
      name, std::move(summary),
      [name, run](const std::vector<std::string>& args) { return runCommand<O>(name, args, run); },
      CommandLine<O>(name).syntax()};
}

}  // namespace

std::vector<Command> commands() {
  // Help lists the commands in this order.
  return {
      command<WindowOptions>("",
                             "play in a window (where there is no display: the demo headless, "
                             "or the --scene as `dashcut sim` plays it)",
                             playGame),
      command<SimOptions>("sim", "run a scene headless at a fixed frame time",
                          [](const SimOptions& o) { return runSim(o); }),
      command<ShotOptions>("shot", "render one frame to a PNG or JPEG, offscreen", runShot),
      command<CheckOptions>("check", "check level scenes (all of the build when none)", runCheck),
      command<SolveOptions>("solve", "find taps that win a level", runSolve),
      command<DemoOptions>(
          "demo", "play levels 1 to 5 headless with their solutions, a line per level", runDemo),
      command<EventsOptions>("events", "list the analytics outbox's events", printEvents),
      command<NavmeshOptions>("navmesh", "write each level's navmesh for the phone build",
                              runNavmesh),
  };
}

// The pointer leads into `all`, so the table must outlive it and stay unmodified while it is used.
const Command* findCommand(const std::vector<Command>& all, std::string_view name) {
  for (const Command& c : all)
    if (c.name == name) return &c;
  return nullptr;
}

std::string mainHelp(const std::vector<Command>& all) {
  std::string out = "dashcut - tap the ground, dash, cut every enemy on the way.\n\nusage:\n";
  // A usage of up to 29 characters shares its line with the summary: two of margin and one space
  // fill the 32 columns. A longer one pushes the summary to the next line.
  for (const Command& c : all)
    out += helpParagraph("  " + c.syntax.usage(), c.summary, kSummaryColumn);
  out += helpParagraph("  dashcut CMD --help", "the options of one command", kSummaryColumn);
  // `all` must hold the entry with the empty name, as commands() provides, because the result is
  // used without a null test.
  const Command* window = findCommand(all, "");
  out += "\nWindow options:\n";
  out += window->syntax.optionList();
  if (!window->syntax.notes.empty()) {
    out += "\n";
    out += window->syntax.notes;
  }
  return out;
}

}  // namespace dc
