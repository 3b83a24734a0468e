// Which scene a session opens for a scene argument: a small assets folder
// and a working folder that both hold scenes, so each case shows where the
// file came from and the build index it plays under.
#include "setup/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/scene.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using dc::test::TempDir;

void writeScene(const fs::path& file, const std::string& marker) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << R"({"objects": [{"id": "marker", "name": ")" << marker << R"("}]})";
}

// The working folder for the length of a case: relative scene files are
// looked for there first.
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : previous_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() {
    std::error_code ec;
    fs::current_path(previous_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path previous_;
};

struct OpenCase {
  const char* what;
  const char* argument;
  const char* absoluteIn;  // the argument made absolute inside this folder, or null
  std::optional<int> index;
  const char* opens;  // the marker object of the scene opened; null when refused
  int buildIndex;
  const char* error;  // part of the refusal
};

const OpenCase kCases[] = {
    {"build index", "2", nullptr, {}, "Two", 2, nullptr},
    {"no argument opens the loader", "", nullptr, {}, "Zero", 0, nullptr},
    {"index past the build list",
     "7",
     nullptr,
     {},
     nullptr,
     0,
     "no scene at build index 7 (the build list has 3)"},
    {"file in the working folder", "here.json", nullptr, {}, "Here", 1, nullptr},
    {"working folder before the assets", "scenes/one.json", nullptr, {}, "WorkingCopy", 1, nullptr},
    {"file in the assets takes its list place", "scenes/two.json", nullptr, {}, "Two", 2, nullptr},
    {"unlisted file in the assets", "scenes/extra.json", nullptr, {}, "Extra", 1, nullptr},
    {"given index over the list place", "scenes/two.json", nullptr, 4, "Two", 4, nullptr},
    {"absolute file in the assets", "scenes/two.json", "assets", {}, "Two", 2, nullptr},
    {"absolute file elsewhere", "here.json", "work", {}, "Here", 1, nullptr},
    {"missing file", "missing.json", nullptr, {}, nullptr, 0, "missing.json"},
};

class SessionOpensScene : public testing::TestWithParam<OpenCase> {
 protected:
  SessionOpensScene() {
    const fs::path assets = root_.path() / "assets";
    writeScene(assets / "scenes/zero.json", "Zero");
    writeScene(assets / "scenes/one.json", "One");
    writeScene(assets / "scenes/two.json", "Two");
    writeScene(assets / "scenes/extra.json", "Extra");
    std::ofstream(assets / "build.json")
        << R"({"scenes": ["scenes/zero.json", "scenes/one.json", "scenes/two.json"]})";
    writeScene(root_.path() / "work/here.json", "Here");
    writeScene(root_.path() / "work/scenes/one.json", "WorkingCopy");
    fs::create_directories(root_.path() / "data");
  }

  dc::EngineConfig config() const {
    dc::EngineConfig c;
    c.assetsDir = root_.path() / "assets";
    c.dataDir = root_.path() / "data";
    c.echoLog = false;
    return c;
  }

  std::string argument(const OpenCase& c) const {
    if (!c.absoluteIn) return c.argument;
    return (root_.path() / c.absoluteIn / c.argument).string();
  }

  fs::path workingFolder() const { return root_.path() / "work"; }

 private:
  TempDir root_;
};

TEST_P(SessionOpensScene, ByTheOneRule) {
  const OpenCase& c = GetParam();
  dc::GameSession session(config());
  std::string error;
  ASSERT_TRUE(session.readBuildList(&error)) << error;
  InFolder in(workingFolder());

  const bool opened = session.openScene(argument(c), c.index, &error);
  if (!c.opens) {
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    return;
  }
  ASSERT_TRUE(opened) << error;
  dc::Engine& engine = session.engine();
  engine.runFrame(1.0 / 60);
  ASSERT_NE(engine.scene(), nullptr);
  EXPECT_NE(engine.scene()->find(c.opens), nullptr);
  EXPECT_EQ(engine.activeBuildIndex(), c.buildIndex);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SessionOpensScene, testing::ValuesIn(kCases),
                         dc::test::caseName);

}  // namespace
