/*
 * Registers nothing; the registry it is given stays as it was.
 */
#include "game_registry.h"

#include "platform/fields.h"

namespace dc {

void registerGameComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace dc
