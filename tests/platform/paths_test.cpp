/*
 * Checks which asset paths are resolved under a root folder and which are refused with a message,
 * and in what order the sources of the player's data directory are tried. The first test is a
 * table; the second changes the process environment step by step, each step building on the last,
 * through a guard that restores it.
 */
#include "platform/storage/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace dc {
namespace {

namespace fs = std::filesystem;

TEST(PathsTest, AssetPathsStayInsideTheAssetsFolder) {
  struct Case {
    std::string path;
    const char* refusal;  // null: accepted
  };
  // Dots matter when they make up a whole component: "..hidden" passes, while "models/.." is
  // refused although it would stay inside the root. The NUL case passes its length, 4 + 1 + 5 =
  // 10, because a string built from the bare literal would end at "hero".
  const Case cases[] = {
      {"animators/hero.json", nullptr},
      {"scenes/level_1.json", nullptr},
      {"./models/hero.glb", nullptr},
      {"a..b/c...json", nullptr},
      {"..hidden", nullptr},
      {"", "empty"},
      {"/etc/passwd", "absolute"},
      {"//server/share", "absolute"},
      {"..", "\"..\""},
      {"../secrets.json", "\"..\""},
      {"models/../../up.json", "\"..\""},
      {"models/..", "\"..\""},
      {".", "names no file"},
      {"./", "names no file"},
      {"models\\..\\..\\x", "backslash"},
      {std::string("hero\0.json", 10), "NUL"},
  };
  const fs::path root = "/game/assets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    const auto resolved = resolveAsset(root, c.path, &error);
    if (!c.refusal) {
      ASSERT_TRUE(resolved.has_value()) << error;
      // Paths compare component by component without being normalised, so "./models/hero.glb" must
      // come back with its "." in place.
      EXPECT_EQ(*resolved, root / c.path);
      EXPECT_EQ(error, "");
    } else {
      EXPECT_FALSE(resolved.has_value());
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
  }
  EXPECT_FALSE(resolveAsset(root, "../x", nullptr));  // no error slot needed
}

// Sets or clears environment variables for one test and puts them back.
class ScopedEnv {
 public:
  void set(const char* name, const char* value) {
    // Saves on the first change of a name; saving again would keep the test's own value as the
    // original.
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      // nullopt records a variable that was unset, so the destructor removes it instead of leaving
      // it empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    for (auto& [name, value] : saved_)
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PathsTest, DataDirectoryFollowsOverrideThenEnvironmentThenHome) {
  ScopedEnv env;
  env.set("HOME", "/home/p");
  env.set("XDG_DATA_HOME", "/xdg");
  env.set("DASHCUT_DATA_DIR", "/chosen");
  EXPECT_EQ(playerDataDir(fs::path("/cli")), fs::path("/cli"));
  EXPECT_EQ(playerDataDir(std::nullopt), fs::path("/chosen"));
  env.set("DASHCUT_DATA_DIR", "");  // empty counts as unset
  EXPECT_EQ(playerDataDir(std::nullopt), fs::path("/xdg/dashcut"));
  env.set("XDG_DATA_HOME", "relative/dir");  // ignored, as the XDG rules say
  EXPECT_EQ(playerDataDir(std::nullopt), fs::path("/home/p/.local/share/dashcut"));
  env.set("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(playerDataDir(std::nullopt), fs::path("/home/p/.local/share/dashcut"));
  // An empty override falls through like a missing one.
  EXPECT_EQ(playerDataDir(fs::path()), fs::path("/home/p/.local/share/dashcut"));
}

}  // namespace
}  // namespace dc
