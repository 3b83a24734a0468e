// The option values of the commands that run a scene (sim, shot, the
// window): the same words and checks wherever they are taken.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "app/option_values.h"

namespace dc {

// "N|FILE": a build index or a scene file, as setup/scene_argument.h takes it.
Value<std::string> sceneArgument();
// "N": the build index a scene file plays under.
Value<int64_t> buildIndex();
// "S": unscaled seconds to run, >= 0.
Value<double> runTime();
// "S": the fixed frame time, in (0, 1].
Value<double> frameTime();
// "N": the random seed, a whole number >= 0.
Value<int64_t> randomSeed();
// "KEY=VALUE": a settings key and the 32-bit whole number stored under it
// before the scene starts (`--set Sound=0`).
Value<std::pair<std::string, int32_t>> settingValue();
// The help line every command gives `--set`.
inline constexpr const char* kSetHelp =
    "store a settings key before the scene starts, e.g. Sound=0 (repeatable)";

}  // namespace dc
