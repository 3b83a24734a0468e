// `dashcut events`: prints the analytics outbox.
#pragma once

#include "app/events_options.h"

namespace dc {

int printEvents(const EventsOptions& options);

}  // namespace dc
