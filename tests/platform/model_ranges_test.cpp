// Hostile model files: byte ranges past their buffers, indices past their
// lists, trees that loop or sink, counts that would take gigabytes, .glb
// chunks that lie, files outside the model's folder or over the size limit.
// Each is refused with one line "<file>: <problem>", and nothing is read
// outside what the file holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "platform/base/limits.h"
#include "platform/render_data/model.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"
#include "support/gltf_builder.h"
#include "support/run_dashcut.h"

namespace dc {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The name put before each problem. The document itself is passed in memory, so no file of this
// name has to exist.
const char* const kLabel = "models/hostile.gltf";

// A file of one 4-byte buffer and nothing else, for views and images.
json fourBytes() {
  return {
      {"asset", {{"version", "2.0"}}},
      {"buffers", {{{"byteLength", 4}, {"uri", "data:application/octet-stream;base64,AAAAAA=="}}}}};
}

// `fourBytes` with one image in a view of `length` bytes at `offset`.
std::string imageView(uint64_t length, uint64_t offset = 0) {
  json d = fourBytes();
  // The check behind this has to hold for extreme offsets too: 2 bytes at UINT64_MAX would, in a
  // plain 64-bit sum, end at 1 and seem to fit in the 4-byte buffer.
  d["bufferViews"] = {{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}}};
  d["images"] = {{{"bufferView", 0}, {"mimeType", "image/png"}}};
  return d.dump();
}

// One triangle: accessor 0 POSITION (VEC3 floats, view 0 of 36 bytes),
// accessor 1 its indices; node 0 holds the mesh. `edit` breaks it.
std::string triangle(const std::function<void(json&)>& edit) {
  test::GltfBuilder b;
  const int pos = b.floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3");
  const int idx = b.shorts({0, 1, 2}, "SCALAR");
  b.node({{"name", "Tri"},
          {"mesh",
           b.mesh({{"primitives", {{{"attributes", {{"POSITION", pos}}}, {"indices", idx}}}}})}});
  // The finished document is parsed back so that an edit can reach any field of it. Before the
  // edit the sizes agree exactly, 3 positions of 12 bytes in a view of 36, so raising the count to
  // 4 or the stride to 16 is enough to run past the end.
  json d = json::parse(b.text());
  edit(d);
  return d.dump();
}

// A chain of `count` nodes, each the child of the one before.
std::string chain(int count) {
  // Node 0 is the root and node i has i parents above it, so with 200 nodes the first one over the
  // limit of 128 is node 129. The last node gets no children, which keeps the chain free of other
  // problems.
  json d = {{"asset", {{"version", "2.0"}}}, {"nodes", json::array()}};
  for (int i = 0; i < count; ++i)
    d["nodes"].push_back(i + 1 < count ? json{{"children", {i + 1}}} : json::object());
  return d.dump();
}

// Joins the copies with commas and adds none at the ends, so the result can go straight between
// the brackets of a JSON array.
std::string repeated(const std::string& part, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += (i ? "," : "") + part;
  return out;
}

struct Hostile {
  const char* what;
  // A function rather than a finished string, so the large documents, such as the one with 1100000
  // values, are built only when their own test runs.
  std::function<std::string()> file;
  const char* problem;  // the line after "<file>: " starts with it
};

const Hostile kHostile[] = {
    // Images, whose views tinygltf hands over unchecked.
    {"an image view of 100000 bytes in a 4 byte buffer", [] { return imageView(100000); },
     "image 0: bufferView 0 (100000 bytes at 0) runs past buffer 0 (4 bytes)"},
    {"an image view of a billion bytes", [] { return imageView(1000000000); },
     "image 0: bufferView 0 (1000000000 bytes at 0) runs past buffer 0 (4 bytes)"},
    {"an image view starting inside and ending past", [] { return imageView(4, 2); },
     "image 0: bufferView 0 (4 bytes at 2) runs past buffer 0 (4 bytes)"},
    {"an image view whose end overflows", [] { return imageView(2, UINT64_MAX); },
     "image 0: bufferView 0 (2 bytes at 18446744073709551615) runs past buffer 0"},
    // Views and accessors.
    {"a view past its buffer",
     [] {
       // No image uses this view, so its range has to be checked on its own account; the message
       // therefore starts at the view and not at "image 0". The missing byteOffset counts as 0.
       json d = fourBytes();
       d["bufferViews"] = {{{"buffer", 0}, {"byteLength", 100000}}};
       return d.dump();
     },
     "bufferView 0 (100000 bytes at 0) runs past buffer 0 (4 bytes)"},
    {"a view of no buffer",
     [] {
       // The document has only buffer 0. The index has to be refused before the view's range can
       // be compared with any buffer.
       json d = fourBytes();
       d["bufferViews"] = {{{"buffer", 3}, {"byteLength", 4}}};
       return d.dump();
     },
     "bufferView 0: no buffer 3"},
    {"an accessor past its view",
     [] { return triangle([](json& d) { d["accessors"][0]["count"] = 4; }); },
     "accessor 0 (4 elements of 12 bytes, stride 12, at 0) runs past bufferView 0 (36 bytes)"},
    {"an accessor starting past its view",
     [] { return triangle([](json& d) { d["accessors"][0]["byteOffset"] = 40; }); },
     "accessor 0 (3 elements of 12 bytes, stride 12, at 40) runs past bufferView 0"},
    {"a stride that walks off the view",
     [] { return triangle([](json& d) { d["bufferViews"][0]["byteStride"] = 16; }); },
     "accessor 0 (3 elements of 12 bytes, stride 16, at 0) runs past bufferView 0 (36 bytes)"},
    {"a stride narrower than an element",
     [] { return triangle([](json& d) { d["bufferViews"][0]["byteStride"] = 8; }); },
     "accessor 0: elements of 12 bytes in a stride of 8"},
    {"an accessor of an unknown component type",
     [] { return triangle([](json& d) { d["accessors"][0]["componentType"] = 5130; }); },
     "accessor 0: unknown component type 5130"},
    {"an accessor of a billion zeros",
     [] {
       // In glTF an accessor without a view stands for zeros, so the buffer sizes put no bound on
       // its count. This one would ask for 1000000000 elements of 12 bytes, 12 GB, from a few
       // characters of JSON.
       return triangle([](json& d) {
         d["accessors"][0].erase("bufferView");
         d["accessors"][0]["count"] = 1000000000;
       });
     },
     "accessor 0: 1000000000 elements with no buffer view"},
    {"indices of signed shorts",
     [] { return triangle([](json& d) { d["accessors"][1]["componentType"] = 5122; }); },
     "mesh 0 primitive 0 indices: accessor 1 does not hold unsigned integers"},
    // Indices past their lists.
    {"no such accessor",
     [] {
       return triangle(
           [](json& d) { d["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = 9; });
     },
     "mesh 0 primitive 0 POSITION: no accessor 9"},
    {"no such image", [] { return triangle([](json& d) {
                             d["textures"] = {{{"source", 2}}};
                           }); },
     "texture 0: no image 2"},
    {"no such sampler",
     [] {
       // The 4-byte view fits its buffer exactly, so the image passes the range check and the
       // sampler index is what gets refused.
       json d = json::parse(imageView(4));
       d["textures"] = {{{"source", 0}, {"sampler", 1}}};
       return d.dump();
     },
     "texture 0: no sampler 1"},
    {"no such material",
     [] { return triangle([](json& d) { d["meshes"][0]["primitives"][0]["material"] = 3; }); },
     "mesh 0 primitive 0: no material 3"},
    {"no such skin", [] { return triangle([](json& d) { d["nodes"][0]["skin"] = 0; }); },
     "node 0 'Tri': no skin 0"},
    {"a joint that is no node",
     [] { return triangle([](json& d) {
            // Joint 0 is a real node, so the check has to go through the whole list and not stop
            // at the first entry.
            d["skins"] = {{{"joints", {0, 5}}}};
          }); },
     "skin 0: joint 5 is not a node"},
    {"a joint listed twice",
     [] { return triangle([](json& d) {
            d["skins"] = {{{"joints", {0, 0}}}};
          }); },
     "skin 0: joint 0 is listed twice"},
    {"inverse bind matrices of no accessor",
     [] {
       return triangle([](json& d) {
         d["skins"] = {{{"joints", {0}}, {"inverseBindMatrices", 7}}};
       });
     },
     "skin 0 inverseBindMatrices: no accessor 7"},
    {"a channel of no sampler",
     [] {
       return triangle([](json& d) {
         // The target is valid, node 0 with a known path, so the only thing wrong is sampler 4 in
         // an empty list.
         json target = {{"node", 0}, {"path", "scale"}};
         d["animations"] = {
             {{"channels", {{{"sampler", 4}, {"target", target}}}}, {"samplers", json::array()}}};
       });
     },
     "animation 0 channel 0: no sampler 4"},
    {"a cubic channel with one value a key",
     [] {
       test::GltfBuilder b;
       b.node({{"name", "A"}});
       // Two keys with six floats make two translations, which is right for LINEAR. CUBICSPLINE
       // needs three values a key, an in-tangent, the value and an out-tangent, so changing the
       // label alone leaves 2 values where 6 are needed.
       b.clip("Bad", {{0, "translation", "LINEAR", {0, 1}, {0, 0, 0, 1, 1, 1}}});
       json d = json::parse(b.text());
       d["animations"][0]["samplers"][0]["interpolation"] = "CUBICSPLINE";
       return d.dump();
     },
     "animation 0 'Bad' channel 0: 2 values for 2 keys"},
    // Trees.
    {"a node that is its own child",
     [] { return triangle([](json& d) { d["nodes"][0]["children"] = {0}; }); },
     "node 0 'Tri' is its own child"},
    {"a child listed twice",
     [] { return triangle([](json& d) {
            // The new node 1 names node 0 twice. Each mention counts as a parent, so a repeated
            // child is caught by the same rule as a child shared by two nodes.
            d["nodes"].push_back({{"children", {0, 0}}});
          }); },
     "node 0 has two parents"},
    {"two nodes each the other's child",
     [] {
       return triangle([](json& d) {
         // Each node here has exactly one parent, so the rule against two parents does not catch
         // it, and neither node is its own child. It takes a separate check for nodes that no root
         // leads to or that lead back to themselves.
         d["nodes"][0]["children"] = {1};
         d["nodes"].push_back({{"children", {0}}});
       });
     },
     "node 0 is inside a loop of children"},
    {"a chain deeper than a scene", [] { return chain(200); },
     "node 129 has 129 parents (at most 128)"},
    {"a root listed twice in the scene",
     [] { return triangle([](json& d) {
            // A scene's list of roots is separate from the children lists, so a repeat there needs
            // its own check.
            d["scenes"][0]["nodes"] = {0, 0};
          }); },
     "scene 0: node 0 is listed twice"},
    // Counts a few bytes of file would turn into gigabytes.
    {"36 million values through twelve primitives",
     [] {
       // One accessor of 1000000 VEC3 holds 3000000 values, and it is counted again for each
       // primitive that reads it. Eleven primitives would make 33000000, still under the limit of
       // 33554432; the twelfth brings it to 36000000.
       json zeros = {{"componentType", 5126}, {"count", 1000000}, {"type", "VEC3"}};
       json d = {{"asset", {{"version", "2.0"}}},
                 {"accessors", {zeros}},
                 {"meshes", {{{"primitives", json::array()}}}}};
       for (int i = 0; i < 12; ++i)
         d["meshes"][0]["primitives"].push_back({{"attributes", {{"POSITION", 0}}}});
       return d.dump();
     },
     "more than 33554432 values to read from its accessors"},
    {"JSON nested a hundred deep",
     [] {
       // The hundred brackets sit inside the outer object, well past the limit of 64. They are
       // balanced, so the text is valid JSON and only its depth can be refused.
       return R"({"asset": {"version": "2.0"}, "extras": )" + std::string(100, '[') +
              std::string(100, ']') + "}";
     },
     "JSON nested more than 64 deep"},
    {"a hundred thousand and one nodes",
     [] { return R"({"asset": {"version": "2.0"}, "nodes": [)" + repeated("{}", 100001) + "]}"; },
     "more than 100000 entries in its lists"},
    {"a million and more JSON values",
     [] {
       // The array is under extras, and the expected line is about JSON values in total, not about
       // list entries: the count of 1048576 covers parts of the document that describe no model
       // data.
       return R"({"asset": {"version": "2.0"}, "extras": {"a": [)" + repeated("0", 1100000) + "]}}";
     },
     "more than 1048576 JSON values"},
    {"not JSON", [] { return std::string("{\"asset\": "); }, "not JSON: parse error"},
    // The file's own text in a message stays on one line, and short.
    {"a name with a newline",
     [] {
       // The bad mesh index is there to get the node's name into a message; the newline in it has
       // to come out as a question mark.
       return triangle([](json& d) {
         d["nodes"][0]["name"] = "Two\nLines";
         d["nodes"][0]["mesh"] = 4;
       });
     },
     "node 0 'Two?Lines': no mesh 4"},
    {"a beside-the-file path with a NUL byte",
     [] {
       json d = fourBytes();
       // The explicit length of 5 keeps the NUL and the "c" after it; without it the literal would
       // end at "b". The 100000 further characters test that the message is cut short, as the test
       // allows it 400.
       d["buffers"][0]["uri"] = std::string("a\nb\0c", 5) + std::string(100000, 'x');
       return d.dump();
     },
     "asset path \"a?b?cxxxxxxxx"},
    // .glb chunks.
    {"a .glb whose BIN chunk runs past the file",
     [] {
       return test::glbBytes(R"({"asset": {"version": "2.0"}})", {1, 2, 3, 4}, 12);
     },
     "the BIN chunk of the .glb runs past its end"},
    {"a .glb whose JSON chunk runs past the file",
     [] {
       std::string glb = test::glbBytes(R"({"asset": {"version": "2.0"}})");
       // Byte 12, after the 12-byte header, is the low byte of the JSON chunk's length, stored
       // little-endian. The JSON text is 29 characters, so a length of 200 reaches far past the
       // end of the file.
       glb[12] = char(200);
       return glb;
     },
     "the JSON chunk of the .glb runs past its end"},
    {"a .glb longer than its file",
     [] {
       std::string glb = test::glbBytes(R"({"asset": {"version": "2.0"}})");
       // Bytes 8 to 11 of the header give the length of the whole file. Setting the second of them
       // to 1 adds 256 to a length that was below 256.
       glb[9] = 1;
       return glb;
     },
     "the .glb header gives"},
    {"a .glb of version 1",
     [] {
       std::string glb = test::glbBytes(R"({"asset": {"version": "2.0"}})");
       // Bytes 4 to 7 hold the container version, lowest byte first, so this turns 2 into 1. It is
       // separate from the asset version in the JSON, which stays "2.0".
       glb[4] = 1;
       return glb;
     },
     "a .glb of version 1 (2 is read)"},
    {"a .glb buffer of no bytes",
     [] {
       return test::glbBytes(R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 0}]})",
                             {1, 2, 3, 4});
     },
     "buffer 0 holds no bytes"},
    {"a .glb image view past the BIN chunk",
     [] {
       // A first buffer without a uri means the BIN chunk, so this is the image case from the top
       // of the table with its 4 bytes coming from the .glb instead of a data URI.
       return test::glbBytes(R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": 4}],
           "bufferViews": [{"buffer": 0, "byteLength": 100000}],
           "images": [{"bufferView": 0, "mimeType": "image/png"}]})",
                             {1, 2, 3, 4});
     },
     "image 0: bufferView 0 (100000 bytes at 0) runs past buffer 0 (4 bytes)"},
};

class HostileModel : public testing::TestWithParam<Hostile> {};

TEST_P(HostileModel, IsRefusedWithItsLine) {
  const Hostile& c = GetParam();
  std::string error;
  // The empty folder argument is enough here, since these documents are refused without reading a
  // file beside the model.
  EXPECT_FALSE(loadModelFromMemory(c.file(), kLabel, {}, &error));
  const std::string expected = std::string(kLabel) + ": " + c.problem;
  // Compared as a prefix, so a case may stop early where the rest of the line varies, as with a
  // parse error or a shortened path. The two checks after it hold for the whole message.
  EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  EXPECT_LE(error.size(), 400u);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileModel, testing::ValuesIn(kHostile), test::caseName);

// [SECTION] Files

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // file is complete when the function returns. Binary mode keeps the bytes as given.
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file of 4 bytes, or a sparse file of `size` bytes.
void bigFile(const fs::path& path, uintmax_t size) {
  // resize_file works on an existing file, so an empty one is made first. The grown part reads as
  // zeros without those megabytes being written one by one.
  writeFile(path, "");
  fs::resize_file(path, size);
}

// The 4-byte buffer read from `uri` beside the model.
std::string besideBuffer(const std::string& uri) {
  // The byteLength stays 4, so a file meant to load through this has to be exactly 4 bytes long; a
  // test with another size sets the length itself.
  json d = fourBytes();
  d["buffers"][0]["uri"] = uri;
  return d.dump();
}

std::string besideImage(const std::string& uri) {
  // The data URI buffer stays as it is and is valid, so a refusal can only come from the image's
  // path.
  json d = fourBytes();
  d["images"] = {{{"uri", uri}}};
  d["textures"] = {{{"source", 0}}};
  return d.dump();
}

TEST(ModelFiles, AModelOverTheSizeLimitIsRefusedBeforeItIsRead) {
  test::TempDir dir;
  const fs::path file = dir.path() / "models/big.gltf";
  // One MiB over the 32 MiB limit, hence "33 MiB" in the message. The content is all zeros, which
  // is not JSON, so parsing it would give a different line from the one expected.
  bigFile(file, limits::kModelFileBytes + (1u << 20));
  std::string error;
  EXPECT_FALSE(loadModel(file, "models/big.gltf", &error));
  EXPECT_EQ(error, "models/big.gltf: is 33 MiB, over the limit of 32 MiB");
}

TEST(ModelFiles, BuffersAndImagesBesideTheModelAreRead) {
  test::TempDir dir;
  writeFile(dir.path() / "models/data/four.bin", "abcd");
  // The hex escape ends at "P", which is no hex digit, so this is four bytes. They are not a
  // complete picture, and the model still loads, so success here says that the file was found and
  // read, not that it was decoded.
  writeFile(dir.path() / "models/data/tex.png", "\x89PNG");
  json d = json::parse(besideImage("data/tex.png"));
  d["buffers"][0]["uri"] = "data/four.bin";
  writeFile(dir.path() / "models/m.gltf", d.dump());
  std::string error;
  auto asset = loadModel(dir.path() / "models/m.gltf", "models/m.gltf", &error);
  EXPECT_TRUE(asset) << error;
}

TEST(ModelFiles, AFileOutsideTheModelsFolderIsNotRead) {
  test::TempDir dir;
  // The file exists and has the 4 bytes the buffer asks for, so neither a missing file nor a wrong
  // length can explain the refusal; only its place outside models can.
  writeFile(dir.path() / "secret.bin", "abcd");
  // Written for the sake of its folder: models has to exist for "../secret.bin" to lead to the
  // real file.
  writeFile(dir.path() / "models/placeholder", "");
  struct Case {
    std::string file, problem;
  };
  // The paths go out by a parent component, by an absolute path and by an image instead of a
  // buffer. In the last one %2E%2E stands for "..", and the expected refusal requires the check to
  // see the decoded path.
  for (const Case& c : {
           Case{besideBuffer("../secret.bin"),
                "asset path \"../secret.bin\" refused: contains a \"..\" component"},
           Case{besideBuffer((dir.path() / "secret.bin").string()), "refused: absolute"},
           Case{besideImage("../secret.bin"),
                "asset path \"../secret.bin\" refused: contains a \"..\" component"},
           Case{besideBuffer("%2E%2E/secret.bin"), "refused: contains a \"..\" component"},
       }) {
    SCOPED_TRACE(c.file);
    std::string error;
    EXPECT_FALSE(loadModelFromMemory(c.file, kLabel, dir.path() / "models", &error));
    // rfind from position 0 can match only at the start, so this asks whether the message begins
    // with the label.
    EXPECT_EQ(error.rfind(std::string(kLabel) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

TEST(ModelFiles, BesideFilesOverTheSizeLimitAreRefused) {
  test::TempDir dir;
  // The model still gives this buffer 4 bytes, yet the expected line is about size: the limit is
  // applied before the length is compared.
  bigFile(dir.path() / "models/big.bin", limits::kModelFileBytes + (1u << 20));
  std::string error;
  EXPECT_FALSE(loadModelFromMemory(besideBuffer("big.bin"), kLabel, dir.path() / "models", &error));
  EXPECT_EQ(error, std::string(kLabel) + ": big.bin: is 33 MiB, over the limit of 32 MiB");

  // Each under the limit, together over it.
  bigFile(dir.path() / "models/half.bin", limits::kModelFileBytes / 2 + 4);
  // Each buffer is 16 MiB + 4 bytes, under the limit alone, while two make 32 MiB + 8. Both name
  // the same file, so the total counts each reference. The byteLength is set to the real size, or
  // the length mismatch could be reported instead.
  json d = json::parse(besideBuffer("half.bin"));
  d["buffers"][0]["byteLength"] = limits::kModelFileBytes / 2 + 4;
  d["buffers"].push_back(d["buffers"][0]);
  EXPECT_FALSE(loadModelFromMemory(d.dump(), kLabel, dir.path() / "models", &error));
  EXPECT_EQ(error, std::string(kLabel) + ": the files beside it are over 32 MiB together");
}

// A buffer file that is not there, or not of the length the model gives it,
// is refused with its name.
TEST(ModelFiles, ABufferFileMissingOrOfAnotherLengthIsRefusedByName) {
  test::TempDir dir;
  writeFile(dir.path() / "models/four.bin", "abcd");
  struct Case {
    std::string uri;
    int byteLength;
    std::string problem;
  };
  // The length has to match exactly: a file longer than the model says, 4 bytes for 3, is refused
  // just like one that is too short, 4 for 8.
  for (const Case& c : {Case{"gone.bin", 4, "File not found : gone.bin"},
                        Case{"four.bin", 8, "four.bin, requestedBytes 8, but got 4"},
                        Case{"four.bin", 3, "four.bin, requestedBytes 3, but got 4"}}) {
    SCOPED_TRACE(c.uri + " of " + std::to_string(c.byteLength));
    json d = json::parse(besideBuffer(c.uri));
    d["buffers"][0]["byteLength"] = c.byteLength;
    std::string error;
    EXPECT_FALSE(loadModelFromMemory(d.dump(), kLabel, dir.path() / "models", &error));
    EXPECT_EQ(error.rfind(std::string(kLabel) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  }
}

// Neither is opened: a pipe would wait for a writer forever.
TEST(ModelFiles, AFolderOrAPipeBesideTheModelIsNotRead) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "models/folder.bin");
  // An ASSERT, because a pipe that was never made would give the same "File not found" message and
  // the loop below would pass without having tried one.
  ASSERT_EQ(mkfifo((dir.path() / "models/pipe.bin").c_str(), 0600), 0);
  for (const char* name : {"folder.bin", "pipe.bin"}) {
    std::string error;
    EXPECT_FALSE(loadModelFromMemory(besideBuffer(name), kLabel, dir.path() / "models", &error));
    EXPECT_NE(error.find(std::string("File not found : ") + name), std::string::npos) << error;
  }
}

// [SECTION] dashcut check

// The command that crashed on such a file now names it and fails.
TEST(ModelFiles, CheckingALevelWithAHostileModelFailsWithItsLine) {
  test::TempDir dir;
  // The view claims 1000000000 bytes of a 4-byte buffer. The level's component names the model
  // relative to the folder given with --assets, so the file has to lie under that folder.
  writeFile(dir.path() / "models/hostile.gltf", imageView(1000000000));
  writeFile(dir.path() / "level.json", R"({"objects": [{"id": "m", "name": "M",
    "components": [{"type": "Model", "fields": {"model": "models/hostile.gltf"}}]}]})");
  const test::Command run = test::runDashcut(
      "check --assets " + dir.path().string() + " " + (dir.path() / "level.json").string(), dir);
  EXPECT_EQ(run.status, 1) << run.err;
  // Exactly one line may name the model, so the problem is reported once, on standard output,
  // while the exit status of 1 lets a script notice the failure.
  const auto lines = test::linesWith(run.out, "models/hostile.gltf: ");
  ASSERT_EQ(lines.size(), 1u) << run.out;
  // Searched for within the line and not compared from its start, so the command may put its own
  // text before the loader's message.
  EXPECT_NE(lines[0].find("models/hostile.gltf: image 0: bufferView 0 (1000000000 bytes at 0) "
                          "runs past buffer 0 (4 bytes)"),
            std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace dc
