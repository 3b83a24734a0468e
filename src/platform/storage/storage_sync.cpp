#include "platform/storage/storage_sync.h"

namespace dc {

void dataDirWritten() {}

}  // namespace dc
