// The hook after a durable write to the data directory (settings, the
// analytics outbox). On the desktop the file system is the store and fsync
// made the write durable already; the browser keeps the data directory in
// memory and copies it to its own persistent storage when told.
#pragma once

namespace dc {

void dataDirWritten();

}  // namespace dc
