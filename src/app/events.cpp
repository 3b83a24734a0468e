#include "app/events.h"

#include <cstdio>
#include <string>

#include "platform/analytics.h"
#include "platform/paths.h"

namespace dc {

int printEvents(const EventsOptions& options) {
  const std::filesystem::path dir = playerDataDir(options.dataDir);
  const std::filesystem::path file = dir / "events.jsonl";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    std::printf("no events recorded in %s\n", dir.string().c_str());
    return 0;
  }
  std::string warning;
  const std::vector<OutboxEvent> events = readOutbox(file, &warning);
  // A torn last line (the game stopped mid-write) is worth a word, not a failure:
  // every complete event before it is still good.
  if (!warning.empty()) std::fprintf(stderr, "dashcut events: %s\n", warning.c_str());
  for (const OutboxEvent& e : events)
    std::printf("%.3f  %-8s  %-20s  %-20s  session %s\n", e.time, e.status.c_str(), e.p1.c_str(),
                e.p2.c_str(), e.session.c_str());
  std::printf("%zu event%s in %s\n", events.size(), events.size() == 1 ? "" : "s",
              file.string().c_str());
  return 0;
}

}  // namespace dc
