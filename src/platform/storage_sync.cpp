#include "platform/storage_sync.h"

namespace dc {

void dataDirWritten() {}

}  // namespace dc
