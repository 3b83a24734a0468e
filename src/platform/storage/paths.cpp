#include "platform/storage/paths.h"

#include <cstdlib>

namespace dc {

namespace {
std::optional<std::filesystem::path> envPath(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}
}  // namespace

std::filesystem::path playerDataDir(const std::optional<std::filesystem::path>& override) {
  if (override && !override->empty()) return *override;
  if (auto dir = envPath("DASHCUT_DATA_DIR")) return *dir;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (auto xdg = envPath("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / "dashcut";
  if (auto home = envPath("HOME")) return *home / ".local" / "share" / "dashcut";
  // No home at all (a bare service account): the working directory is the
  // only place left that we can name.
  return std::filesystem::path(".dashcut");
}

std::optional<std::filesystem::path> resolveAsset(const std::filesystem::path& assetsDir,
                                                  std::string_view relative, std::string* error) {
  auto refuse = [&](std::string why) -> std::optional<std::filesystem::path> {
    if (error) *error = "asset path \"" + std::string(relative) + "\" refused: " + why;
    return std::nullopt;
  };
  if (relative.empty()) return refuse("empty");
  if (relative.find('\0') != std::string_view::npos) return refuse("contains a NUL byte");
  // Level files are written with forward slashes; a backslash would be a
  // separator on one platform and a file-name character on another.
  if (relative.find('\\') != std::string_view::npos) return refuse("contains a backslash");
  const std::filesystem::path path{std::string(relative)};
  if (path.is_absolute() || path.has_root_name() || path.has_root_directory() ||
      relative.front() == '/')
    return refuse("absolute");
  bool hasName = false;
  for (const auto& part : path) {
    if (part == "..") return refuse("contains a \"..\" component");
    if (!part.empty() && part != ".") hasName = true;
  }
  if (!hasName) return refuse("names no file");
  return assetsDir / path;
}

}  // namespace dc
