#include "app/events.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/storage/analytics.h"
#include "platform/storage/paths.h"

namespace dc {

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "dashcut events: %s\n", why.c_str());
  return 1;
}

}  // namespace

int printEvents(const EventsOptions& options) {
  namespace fs = std::filesystem;
  const fs::path dir = playerDataDir(options.dataDir);
  const fs::path file = dir / "events.jsonl";
  auto nothingRecorded = [&] {
    std::printf("no events recorded in %s\n", dir.string().c_str());
    return 0;
  };
  std::error_code ec;
  const fs::file_type dirType = fs::status(dir, ec).type();
  // The player's own folder is missing until the game first runs: nothing
  // recorded yet. A folder named on the command line that is not there is a
  // mistyped name.
  if (dirType == fs::file_type::not_found && !options.dataDir) return nothingRecorded();
  if (dirType == fs::file_type::not_found) return fail("no such folder " + dir.string());
  if (dirType == fs::file_type::none) return fail(dir.string() + ": " + ec.message());
  if (dirType != fs::file_type::directory) return fail(dir.string() + " is not a folder");

  const fs::file_type fileType = fs::status(file, ec).type();
  if (fileType == fs::file_type::not_found) return nothingRecorded();
  if (fileType == fs::file_type::none) return fail(file.string() + ": " + ec.message());
  // readOutbox takes a file it cannot open for an empty one; said here, that
  // would claim an empty outbox.
  if (fileType != fs::file_type::regular) return fail(file.string() + " is not a file");
  if (!std::ifstream(file))
    return fail("cannot read " + file.string() + ": " + std::strerror(errno));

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
