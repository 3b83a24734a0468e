// The folders a desktop command's session picks and how long it holds them:
// a scratch store of its own that goes with it, a named one kept, the
// player's for the window, and the lock from the moment it is taken to the
// session's end.
#include "app/desktop_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/environment_locale.h"
#include "platform/base/number_format.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using dc::DataDirDefault;
using dc::DataDirLock;
using dc::DesktopFolders;
using dc::DesktopSession;
using dc::test::TempDir;

// An environment variable's value for the length of a case.
class EnvironmentIs {
 public:
  EnvironmentIs(const char* name, const std::string& value) : name_(name) {
    if (const char* was = std::getenv(name)) previous_ = was;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvironmentIs() {
    if (previous_)
      ::setenv(name_, previous_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvironmentIs(const EnvironmentIs&) = delete;
  EnvironmentIs& operator=(const EnvironmentIs&) = delete;

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(DesktopSession, EachRunWithoutADataDirHasAFreshFolderThatGoesWithIt) {
  fs::path first;
  {
    DesktopSession desktop({.command = "sim"});
    ASSERT_TRUE(desktop.open({})) << desktop.error();
    first = desktop.dataDir();
    EXPECT_EQ(first.filename().string().rfind("dashcut-sim-", 0), 0u) << first;
    EXPECT_EQ(desktop.session().engine().config().dataDir, first);
    DesktopSession second({.command = "sim"});
    ASSERT_TRUE(second.open({})) << second.error();
    EXPECT_NE(second.dataDir(), first);
  }
  EXPECT_FALSE(fs::exists(first));
}

TEST(DesktopSession, ANamedFolderIsTheOneUsedAndKept) {
  TempDir dir, player;
  const EnvironmentIs playerDir("DASHCUT_DATA_DIR", player.path());
  const fs::path named = dir.path() / "data";
  const struct {
    const char* what;
    std::optional<fs::path> dataDir;
    DataDirDefault otherwise;
    fs::path expected;
  } cases[] = {
      {"a tool's --data-dir", named, DataDirDefault::Scratch, named},
      {"the window's --data-dir", named, DataDirDefault::Player, named},
      {"the window without one", std::nullopt, DataDirDefault::Player, player.path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      DesktopSession desktop(
          {.command = "sim", .dataDir = c.dataDir, .dataDirDefault = c.otherwise});
      ASSERT_TRUE(desktop.open({.seed = 9, .screen = {90, 160}, .echoLog = false}))
          << desktop.error();
      const dc::EngineConfig& config = desktop.session().engine().config();
      EXPECT_EQ(config.dataDir, c.expected);
      EXPECT_EQ(config.seed, 9u);
      EXPECT_EQ(config.screen, dc::Vec2(90, 160));
      EXPECT_FALSE(config.echoLog);
    }
    EXPECT_TRUE(fs::is_directory(c.expected));
  }
}

TEST(DesktopSession, TheFolderIsLockedFromTheLockToTheSessionsEnd) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  {
    DesktopSession window({.dataDir = data, .dataDirDefault = DataDirDefault::Player});
    ASSERT_TRUE(window.lockDataDir()) << window.error();
    EXPECT_FALSE(DataDirLock(data).held());  // held before the engine is built

    DesktopSession sim({.command = "sim", .dataDir = data});
    EXPECT_TRUE(sim.ready());  // the folder is found; the lock comes with open()
    EXPECT_FALSE(sim.open({}));
    const std::string inUse = data.string() + " is in use by another dashcut process";
    EXPECT_EQ(sim.errorLine(), "dashcut sim: " + inUse);

    // A session that takes no lock opens beside the holder.
    DesktopSession unlocked({.command = "solve", .dataDir = data, .lock = false});
    EXPECT_TRUE(unlocked.open({})) << unlocked.error();

    ASSERT_TRUE(window.open({})) << window.error();
    EXPECT_FALSE(DataDirLock(data).held());
  }
  EXPECT_TRUE(DataDirLock(data).held());
}

// The headless commands keep the invariant form whatever the machine's
// locale, so their traces agree across machines; the window passes its own.
TEST(DesktopSession, OnlyTheLocaleItIsGivenGroupsTheCoinLabel) {
  const EnvironmentIs numeric("LC_ALL", "de_DE.UTF-8");
  const struct {
    const char* what;
    std::string locale;
    const char* shown;
  } cases[] = {
      {"a command", "", "1,234,567"},
      {"the window", dc::environmentNumericLocale(), "1.234.567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DesktopSession desktop({.command = "sim"});
    ASSERT_TRUE(desktop.open({.locale = c.locale})) << desktop.error();
    EXPECT_EQ(dc::formatN0(1234567, desktop.session().engine().config().digitGrouping), c.shown);
  }
}

TEST(DesktopSession, TheWindowsLinesNameNoCommand) {
  TempDir dir;
  const fs::path file = dir.path() / "plain";
  std::ofstream(file) << "x";
  DesktopSession window({.dataDir = file, .dataDirDefault = DataDirDefault::Player});
  EXPECT_FALSE(window.open({}));
  EXPECT_EQ(window.errorLine(), "dashcut: " + file.string() + " is not a folder");
}

}  // namespace
