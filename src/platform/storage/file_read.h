// Reading a whole file the game was handed, with its size checked first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace dc {

// The bytes of `file`, or nullopt with "<label>: <problem>" in `error` when it
// is missing, not a regular file, over `maxBytes` (checked before anything is
// read) or cannot be read.
std::optional<std::string> readFileCapped(const std::filesystem::path& file,
                                          const std::string& label, uintmax_t maxBytes,
                                          std::string* error);

}  // namespace dc
