/*
 * Tells a build index from a file name, and finds a file's place in the build list by comparing
 * resolved paths.
 */
#include "app/scene_argument.h"

namespace dc {

bool isBuildIndex(const std::string& argument) {
  // Four digits at most: "9999" is an index, "12345" a file name.
  return !argument.empty() && argument.size() < 5 &&
         argument.find_first_not_of("0123456789") == std::string::npos;
}

int buildIndexOf(const std::filesystem::path& file, const std::filesystem::path& assetsDir,
                 const std::vector<std::string>& buildList) {
  std::error_code ec;
  const auto wanted = std::filesystem::weakly_canonical(file, ec);
  for (size_t i = 0; i < buildList.size(); ++i)
    if (std::filesystem::weakly_canonical(assetsDir / buildList[i], ec) == wanted) return int(i);
  return -1;
}

}  // namespace dc
