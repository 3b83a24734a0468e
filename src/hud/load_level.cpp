#include "hud/load_level.h"

#include <string>

#include "hud/progression.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/storage/settings.h"

namespace dc {

void LoadLevel::start() {
  const int32_t stored = engine().settings().getInt(kCurrentLevelKey, kCurrentLevelDefault);
  int32_t scene = stored == kCurrentLevelDefault ? kFirstLevelScene : stored;
  // The game stores only level scenes here; anything else was written from
  // outside, and the first level is the one scene sure to be there.
  const bool known = isLevelScene(scene);
  if (!known) scene = kFirstLevelScene;
  engine().loadScene(scene);
  engine().log().line(std::to_string(stored));
  if (!known)
    engine().log().line("CurrentLevel " + std::to_string(stored) +
                        " names no level scene; opening level " + std::to_string(scene));
}

}  // namespace dc
