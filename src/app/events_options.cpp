/*
 * Declares the command's one option and the help text around it. The folder is stored through the
 * member pointer; without the option dataDir stays empty, which is how the command tells the
 * default folder from a named one.
 */
#include "app/events_options.h"

#include "app/command_line.h"

namespace dc {

void EventsOptions::declareOptions(OptionList<EventsOptions>& o) {
  o.about(R"(Lists the events in the analytics outbox (events.jsonl) of the player's data
folder, or of DIR: a line per event (time in seconds since 1970, status,
p1, p2, session), then their count. Lines of the file that are not events,
such as a last line torn by a crash, are skipped and named on standard error.
)");
  o.add("--data-dir", folder(), "the data folder (default: the player's, see dashcut --help)",
        &EventsOptions::dataDir);
  o.notes(R"(Exit status: 0 when the outbox was read, or there is none yet ("no events
recorded"); 1 when DIR is missing or not a folder, or the outbox cannot be
read; 2 for bad options.
)");
}

}  // namespace dc
