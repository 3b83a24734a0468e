// The bytes as settings.json in a fresh data folder: read as the game reads
// it at launch, then one key written (the store's whole file is rewritten)
// and the folder read again, which must give back what was written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/storage/settings.h"

namespace {
constexpr int32_t kUnset = -123456789;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = dc::fuzz::freshFolder("settings");
  dc::fuzz::writeScratchFile("settings/settings.json", dc::fuzz::bytesOf(data, size));
  dc::Trace trace;
  dc::Log log(trace);
  log.setEcho(false);

  dc::Settings first(dir, log, trace);
  const int32_t level = first.getInt("CurrentLevel", 1);
  first.setInt("CurrentLevel", level == INT32_MAX ? 1 : level + 1);

  // What was written is what the next launch reads, the key set and the one
  // left alone: a store that cannot read back its own file has lost the
  // player's progress.
  const dc::Settings second(dir, log, trace);
  for (const char* key : {"CurrentLevel", "Level"}) {
    if (second.getInt(key, kUnset) == first.getInt(key, kUnset)) continue;
    std::fprintf(stderr, "settings: '%s' was %d, reads back as %d\n", key,
                 first.getInt(key, kUnset), second.getInt(key, kUnset));
    std::abort();
  }
  return 0;
}
