// The page keeps the data directory in IndexedDB; it copies the in-memory
// files out, one copy at a time, whenever one is asked for.
#include <emscripten.h>

#include "platform/storage/storage_sync.h"

namespace dc {

namespace {

EM_JS(void, askPageToSyncData, (), {
  if (Module.syncData) Module.syncData();
});

}  // namespace

void dataDirWritten() {
  askPageToSyncData();
}

}  // namespace dc
