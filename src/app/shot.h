// `dashcut shot`: a scene run at a fixed frame time, as the headless runner
// runs it, and the frame at that moment rendered offscreen (EGL, no display)
// to a PNG file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/options.h"

namespace dc {

class Engine;

// Opens the scene the command line names (a build index, or a file with its
// build index from `index` or its place in the build list) before the first
// frame. Shared by the window and the screenshot.
bool openSceneArgument(Engine& engine, const std::string& scene, std::optional<int> index,
                       std::string* error);

// Returns the process exit status.
int runShot(const ShotOptions& options);

}  // namespace dc
