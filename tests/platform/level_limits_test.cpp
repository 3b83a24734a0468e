// The limits of platform/base/limits.h as level files meet them: a tree deeper
// than kHierarchyDepth, a scene expanding past kSceneObjects, a file over
// kDataFileBytes. Each is refused whole with one line naming the file.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/base/limits.h"
#include "platform/level/level_loader.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string scene(const std::string& objects) {
  return "{\"objects\": [" + objects + "]}";
}

// prefix + number, appended (g++ 12 warns falsely, -Wrestrict, on a literal
// plus a temporary string).
std::string named(const char* prefix, int number) {
  std::string text = prefix;
  text += std::to_string(number);
  return text;
}

// "n<from>" ... "n<to - 1>", each the child of the one before; the first
// under `parent` when one is given.
std::string chain(int from, int to, const std::string& parent = "") {
  std::string text;
  for (int i = from; i < to; ++i) {
    text += i > from ? ", " : "";
    text += R"({"id": ")" + named("n", i) + "\"";
    const std::string up = i > from ? named("n", i - 1) : parent;
    if (!up.empty()) text += R"(, "parent": ")" + up + "\"";
    text += "}";
  }
  return text;
}

// An engine reading level files from a fresh assets folder.
struct Assets {
  test::TempDir dir, data;
  Engine engine;
  Assets() : engine(config(data.path(), dir.path())) { engine.trace().capture(); }
  static EngineConfig config(const fs::path& dataDir, const fs::path& assets) {
    EngineConfig c = test::testConfig(dataDir);
    c.assetsDir = assets;
    return c;
  }
  void write(const std::string& name, const std::string& text) {
    writeFile(dir.path() / name, text);
  }
  // The refusal of a scene file, or "" when it loads.
  std::string refusal(const std::string& file) {
    std::string error;
    engine.templates().clear();
    return LevelLoader::checkFile(engine, file, &error) ? std::string() : error;
  }
};

constexpr int kDepth = limits::kHierarchyDepth;

TEST(LevelLimits, AHierarchyAtTheDepthLimitLoadsAndOneDeeperIsRefused) {
  Assets a;
  // n0 is a root; n128 has 128 parents above it.
  a.write("scenes/deep.json", scene(chain(0, kDepth + 1)));
  EXPECT_EQ(a.refusal("scenes/deep.json"), "");
  a.write("scenes/deeper.json", scene(chain(0, kDepth + 2)));
  EXPECT_EQ(a.refusal("scenes/deeper.json"),
            "scenes/deeper.json: object 'n129': more than 128 parents above it (the limit)");

  // Listed deepest first, the chain is the same tree.
  std::string reversed;
  for (int i = kDepth + 1; i >= 0; --i) {
    reversed += i <= kDepth ? ", " : "";
    reversed += R"({"id": ")" + named("n", i) + "\"";
    if (i > 0) reversed += R"(, "parent": ")" + named("n", i - 1) + "\"";
    reversed += "}";
  }
  a.write("scenes/reversed.json", scene(reversed));
  EXPECT_EQ(a.refusal("scenes/reversed.json"),
            "scenes/reversed.json: object 'n129': more than 128 parents above it (the limit)");
}

TEST(LevelLimits, TheDepthCountsThroughInstances) {
  Assets a;
  // A template 100 deep (its deepest object has 99 parents in it).
  a.write("templates/pole.json", scene(chain(0, 100)));
  // Placed under an object with 29 parents: its deepest has 29 + 1 + 99.
  a.write("scenes/ok.json", scene(chain(0, 29) + R"(, {"id": "p", "instance": "templates/pole.json",
                                                      "parent": "n28"})"));
  EXPECT_EQ(a.refusal("scenes/ok.json"), "");
  a.write("scenes/bad.json",
          scene(chain(0, 30) + R"(, {"id": "p", "instance": "templates/pole.json",
                                                       "parent": "n29"})"));
  const std::string error = a.refusal("scenes/bad.json");
  EXPECT_EQ(error.rfind("scenes/bad.json: object 'p/n1/n2/", 0), 0u) << error;
  EXPECT_NE(error.find("/n99': more than 128 parents above it (the limit)"), std::string::npos)
      << error;

  // A template deeper than the limit by itself is refused as it is read.
  a.write("templates/tall.json", scene(chain(0, kDepth + 2)));
  a.write("scenes/tall.json", scene(R"({"id": "t", "instance": "templates/tall.json"})"));
  EXPECT_EQ(a.refusal("scenes/tall.json"),
            "scenes/tall.json: object 't': templates/tall.json: object 'n129': more than 128 "
            "parents above it (the limit)");
}

// A root with `children` children: 1 + children objects.
std::string wide(int children) {
  std::string text = R"({"id": "r"})";
  for (int i = 0; i < children; ++i)
    text += R"(, {"id": ")" + named("c", i) + R"(", "parent": "r"})";
  return scene(text);
}

std::string instances(const std::string& templ, int count, const std::string& parent = "") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += i ? ", " : "";
    text += R"({"id": ")" + named("i", i) + R"(", "instance": ")" + templ + "\"";
    if (!parent.empty()) text += R"(, "parent": ")" + parent + "\"";
    text += "}";
  }
  return text;
}

TEST(LevelLimits, AScenePastTheObjectBudgetIsRefusedBeforeItIsBuilt) {
  static_assert(limits::kSceneObjects == 100'000);
  Assets a;
  a.write("templates/wide.json", wide(9'999));  // 10,000 objects
  a.write("scenes/full.json", scene(instances("templates/wide.json", 10)));
  EXPECT_EQ(a.refusal("scenes/full.json"), "");
  a.write("scenes/over.json", scene(instances("templates/wide.json", 10) + R"(, {"id": "x"})"));
  EXPECT_EQ(a.refusal("scenes/over.json"),
            "scenes/over.json: expands to more than 100000 objects (the limit)");

  // A template past the budget could never be placed: it is refused as read.
  a.write("templates/big.json",
          scene(R"({"id": "r"}, )" + instances("templates/wide.json", 10, "r")));
  a.write("scenes/big.json", scene(R"({"id": "b", "instance": "templates/big.json"})"));
  EXPECT_EQ(a.refusal("scenes/big.json"),
            "scenes/big.json: object 'b': templates/big.json: expands to more than 100000 "
            "objects (the limit)");
}

TEST(LevelLimits, TemplatesPlacingTemplatesAreCountedNotExpanded) {
  // Eight templates, each a root with ten instances of the next: t1 would
  // expand to 11,111,111 objects, the scene's ten of it to over 10^8.
  Assets a;
  for (int t = 1; t <= 8; ++t) {
    const std::string name = named("templates/t", t) + ".json";
    std::string objects = R"({"id": "r"})";
    if (t < 8) objects += ", " + instances(named("templates/t", t + 1) + ".json", 10, "r");
    a.write(name, scene(objects));
  }
  a.write("scenes/bomb.json", scene(instances("templates/t1.json", 10)));
  const auto start = std::chrono::steady_clock::now();
  const std::string error = a.refusal("scenes/bomb.json");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // t4 holds 11,111 objects; t3, ten of those and a root, passes the budget.
  EXPECT_EQ(error,
            "scenes/bomb.json: object 'i0': templates/t1.json: object 'i0': templates/t2.json: "
            "object 'i0': templates/t3.json: expands to more than 100000 objects (the limit)");
  // Counting takes a moment; building would take minutes and gigabytes.
  EXPECT_LT(seconds, 30.0);
}

// `text` grown to `bytes` bytes: with spaces (valid JSON still), or sparse,
// with nothing written past the text (zero bytes, which no JSON reader takes).
void writePadded(const fs::path& file, const std::string& text, uintmax_t bytes, bool spaces) {
  writeFile(file, spaces ? text + std::string(size_t(bytes) - text.size(), ' ') : text);
  if (!spaces) fs::resize_file(file, bytes);
}

TEST(LevelLimits, AFileOverTheSizeLimitIsRefusedBeforeItIsRead) {
  static_assert(limits::kDataFileBytes == 4u << 20);
  Assets a;
  // Sparse: were it read, its zero bytes would be refused as malformed JSON;
  // only the size, looked at first, gives this line.
  writePadded(a.dir.path() / "scenes/big.json", scene(""), limits::kDataFileBytes + 1, false);
  EXPECT_EQ(a.refusal("scenes/big.json"),
            "scenes/big.json: is 4194305 bytes, over the limit of 4 MiB");

  // A template over the limit, through the scene that places it.
  writePadded(a.dir.path() / "templates/big.json", scene(R"({"id": "r"})"),
              limits::kDataFileBytes + 1, false);
  a.write("scenes/placing.json", scene(R"({"id": "e", "instance": "templates/big.json"})"));
  EXPECT_EQ(a.refusal("scenes/placing.json"),
            "scenes/placing.json: object 'e': templates/big.json: is 4194305 bytes, over the "
            "limit of 4 MiB");

  // At the limit exactly, padded with spaces, it reads.
  writePadded(a.dir.path() / "scenes/full.json", scene(R"({"id": "a"})"), limits::kDataFileBytes,
              true);
  ASSERT_EQ(fs::file_size(a.dir.path() / "scenes/full.json"), limits::kDataFileBytes);
  EXPECT_EQ(a.refusal("scenes/full.json"), "");
}

TEST(LevelLimits, ABuildListOverTheSizeLimitIsRefused) {
  Assets a;
  writePadded(a.dir.path() / "build.json", R"({"scenes": []})", limits::kDataFileBytes + 1, false);
  std::vector<std::string> list{"kept"};
  std::string error;
  EXPECT_FALSE(readBuildList(a.dir.path(), list, &error));
  EXPECT_EQ(error, "build.json: is 4194305 bytes, over the limit of 4 MiB");
  EXPECT_EQ(list, std::vector<std::string>{"kept"});
}

}  // namespace
}  // namespace dc
