// Saying why a file the user named could not be written.
#pragma once

#include <filesystem>
#include <string>

namespace dc {

// "cannot write <file>: <reason>", the reason from `err` (the errno of the
// failed open or write). A missing or non-folder parent is named as such: the
// system's "No such file or directory" does not say which part is missing.
std::string cannotWrite(const std::filesystem::path& file, int err);

}  // namespace dc
