/*
 * Gives each test a data directory named from two random numbers and a configuration pointing at
 * it; a failed removal goes to an error code, not out of the destructor.
 */
#include "support/engine_fixture.h"

#include <random>
#include <system_error>

namespace dc::test {

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("dashcut-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

EngineConfig testConfig(const std::filesystem::path& dataDir) {
  EngineConfig c;
  c.assetsDir = DASHCUT_SOURCE_ASSETS;
  c.dataDir = dataDir;
  c.echoLog = false;
  return c;
}

}  // namespace dc::test
