/*
 * Resolves the two folders in the constructor, then locks the data folder and builds the session
 * when asked. The steps share one error string: empty means ready, and once a step has put text in
 * it the later ones return false. The lock comes before the session, so a refused folder leaves no
 * session behind.
 */
#include "app/desktop_session.h"

#include <cstdio>

#include "app/assets_dir.h"
#include "platform/base/locale_grouping.h"
#include "platform/storage/paths.h"

namespace dc {

namespace {

// --data-dir, else the default's folder, making a scratch one in `scratch`;
// empty when none could be made.
std::filesystem::path chooseDataDir(const DesktopFolders& folders,
                                    std::optional<ScratchDir>& scratch) {
  if (folders.dataDirDefault == DataDirDefault::Player) return playerDataDir(folders.dataDir);
  if (folders.dataDir) return *folders.dataDir;
  // The caller's optional owns the directory, so it outlives this call.
  return scratch.emplace("dashcut-" + folders.command).path();
}

}  // namespace

DesktopSession::DesktopSession(DesktopFolders folders) : folders_(std::move(folders)) {
  assetsDir_ = findAssets(folders_.assets);
  dataDir_ = chooseDataDir(folders_, scratch_);
  if (dataDir_.empty()) error_ = "no temporary data directory could be made";
}

bool DesktopSession::lockDataDir() {
  if (!ready()) return false;
  // A lock already taken is kept, so open() may follow an early lockDataDir() without locking the
  // folder a second time.
  if (!folders_.lock || lock_) return true;
  lock_.emplace(dataDir_);
  if (!lock_->held()) error_ = lock_->error();
  return ready();
}

bool DesktopSession::open(const EngineSettings& settings) {
  if (!lockDataDir()) return false;
  EngineConfig config;
  config.assetsDir = assetsDir_;
  config.dataDir = dataDir_;
  config.seed = settings.seed;
  config.screen = settings.screen;
  config.echoLog = settings.echoLog;
  config.digitGrouping = digitGroupingFor(settings.locale);
  session_.emplace(std::move(config));
  return true;
}

std::string DesktopSession::errorLine() const {
  const std::string who = folders_.command.empty() ? "dashcut" : "dashcut " + folders_.command;
  return who + ": " + error_;
}

int DesktopSession::fail() const {
  std::fprintf(stderr, "%s\n", errorLine().c_str());
  return 1;
}

}  // namespace dc
