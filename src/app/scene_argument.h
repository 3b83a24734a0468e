// The `--scene` argument of the commands: a build index ("3") or a scene file,
// and the build index a named file plays under.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dc {

bool isBuildIndex(const std::string& argument);

// The place of `file` in the build list (paths compared canonically, a
// relative `file` from the working directory), or -1 when it is not there.
int buildIndexOf(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                 const std::vector<std::string>& buildList);

}  // namespace dc
