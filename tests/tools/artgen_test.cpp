// The placeholder-art generator: every model is valid glTF that tinygltf and
// the game's own loader read, with the nodes, skin and clips the game's data
// names; the generator writes the same bytes on every run, and the models
// committed in assets/models are its current output.
//
// tinygltf's implementation is compiled once, in the platform's model loader;
// this file includes the header with the same options so both agree.
#define TINYGLTF_NOEXCEPTION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "coin_icon.h"
#include "gltf_writer.h"
#include "models.h"
#include "platform/animation/animation.h"
#include "platform/render_data/model.h"
#include "star_icon.h"

namespace dc::art {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = DASHCUT_SOURCE_ASSETS;

// The order matters: the hero's skin must list its joints exactly so. For the enemy and the loaded
// hero only the count is compared.
const std::vector<std::string> kJoints{"Hips",       "Spine",      "Chest",      "Head",
                                       "UpperArm_L", "LowerArm_L", "Hand_L",     "UpperArm_R",
                                       "LowerArm_R", "Hand_R",     "UpperLeg_L", "LowerLeg_L",
                                       "Foot_L",     "UpperLeg_R", "LowerLeg_R", "Foot_R"};

// A file that cannot be opened reads as an empty string, so a missing committed file shows up as a
// difference from the generator's output.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The platform's tinygltf has no image decoder; a model's image only has to
// be a PNG whose header names the palette's size.
bool acceptPng(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
               const unsigned char* bytes, int size, void*) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The 24 bytes are the 8 of the signature, 8 for the first chunk's length and type, and 4 each
  // for width and height, which is why the sizes are read at 16 and 20.
  if (size < 24 || std::memcmp(bytes, kSignature, 8) != 0) {
    if (err) *err += "image is not a PNG";
    return false;
  }
  auto be32 = [&](int at) {
    return int(bytes[at]) << 24 | int(bytes[at + 1]) << 16 | int(bytes[at + 2]) << 8 |
           int(bytes[at + 3]);
  };
  image->width = be32(16);
  image->height = be32(20);
  image->component = 3;
  // Nothing is decoded here: the image carries its size but no pixels, and structureProblems needs
  // no more than the size.
  image->as_is = true;
  return true;
}

struct Loaded {
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
};

// The buffer file a model names, served from memory: the only file tinygltf
// may open here.
struct BufferFile {
  std::string name, bytes;
};

// `user` is the BufferFile that parse registers with the callbacks; the path has to equal its name
// exactly.
bool bufferExists(const std::string& path, void* user) {
  return path == static_cast<const BufferFile*>(user)->name;
}

// Paths stay as they are, because any expansion would stop them matching the buffer's bare name.
std::string samePath(const std::string& path, void*) {
  return path;
}

// Any other path is an error, so a model that names a second file fails to load instead of reading
// from the disk.
bool readBuffer(std::vector<unsigned char>* out, std::string* err, const std::string& path,
                void* user) {
  const BufferFile& file = *static_cast<const BufferFile*>(user);
  if (path != file.name) {
    if (err) *err += "no file " + path;
    return false;
  }
  out->assign(file.bytes.begin(), file.bytes.end());
  return true;
}

// Fills the write slot of the callbacks; parsing only reads, and an attempt to write would report
// failure.
bool writeNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// `bin` is taken by value, and the callbacks point at that copy, which lives until loading
// returns. The empty base directory leaves the buffer's uri as the bare name that bufferExists and
// readBuffer compare with.
Loaded parse(const std::string& text, BufferFile bin) {
  Loaded l;
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(acceptPng, nullptr);
  loader.SetFsCallbacks({bufferExists, samePath, readBuffer, writeNothing, &bin});
  l.ok = loader.LoadASCIIFromString(&l.model, &l.err, &l.warn, text.data(),
                                    static_cast<unsigned>(text.size()), "");
  return l;
}

// Gives the first node of that name, or -1. Callers check for -1 before using the result as an
// index.
int nodeIndex(const tinygltf::Model& m, const std::string& name) {
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    if (m.nodes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// glTF stores children, not parents, so this searches each node's child list. A root gives -1,
// which is what ends the climb in restWorld.
int parentOf(const tinygltf::Model& m, int node) {
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const auto& c = m.nodes[i].children;
    if (std::find(c.begin(), c.end(), node) != c.end()) return static_cast<int>(i);
  }
  return -1;
}

// Composes translation * rotation * scale, so a point is scaled first and moved last. tinygltf
// leaves a part the file does not give as an empty vector, and that part then stays identity.
glm::mat4 localMatrix(const tinygltf::Node& n) {
  glm::mat4 m(1.0f);
  if (n.translation.size() == 3) {
    m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
  }
  if (n.rotation.size() == 4) {
    // The file holds a quaternion as x, y, z, w, while glm's constructor takes w first, hence
    // index 3 ahead of the others.
    m *= glm::mat4_cast(
        glm::quat(static_cast<float>(n.rotation[3]), n.rotation[0], n.rotation[1], n.rotation[2]));
  }
  if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Climbs from the node to its root, putting each parent's matrix on the left: for a hand under an
// arm the result is arm * hand. Column 3 of it is the node's position in the model.
glm::mat4 restWorld(const tinygltf::Model& m, int node) {
  glm::mat4 w(1.0f);
  for (int i = node; i >= 0; i = parentOf(m, i)) w = localMatrix(m.nodes[i]) * w;
  return w;
}

// Typed view of an accessor's elements (the generator writes tightly packed
// data, which the structure check below confirms).
template <typename T>
std::vector<T> elements(const tinygltf::Model& m, int accessor) {
  // T must have the size of the accessor's component type, since the bytes are copied as they lie
  // and the stride is not looked at. The count is in components: 10 VEC3 elements give 30 values.
  const auto& a = m.accessors[accessor];
  const auto& v = m.bufferViews[a.bufferView];
  const auto& b = m.buffers[v.buffer];
  const size_t n = a.count * tinygltf::GetNumComponentsInType(a.type);
  std::vector<T> out(n);
  std::memcpy(out.data(), b.data.data() + v.byteOffset + a.byteOffset, n * sizeof(T));
  return out;
}

// Everything a strict glTF 2.0 validator or a simple loader would trip on.
std::vector<std::string> structureProblems(const tinygltf::Model& m) {
  // Problems are collected as text instead of asserted one by one, so a single comparison with an
  // empty list prints all that were found. Loops over vertices and keys stop at their first fault,
  // to keep one bad mesh from filling the list.
  std::vector<std::string> problems;
  auto fail = [&](const std::string& what) { problems.push_back(what); };

  if (m.asset.version != "2.0") fail("asset.version is not 2.0");
  if (m.scenes.size() != 1 || m.defaultScene != 0) fail("one scene, the default");

  std::set<int> vertexViews;
  for (size_t i = 0; i < m.accessors.size(); ++i) {
    const auto& a = m.accessors[i];
    const std::string what = "accessor " + std::to_string(i);
    // The checks below index the buffer view, so an accessor without a valid one is reported and
    // passed over.
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size()) {
      fail(what + ": no buffer view");
      continue;
    }
    const auto& v = m.bufferViews[a.bufferView];
    const int componentSize = tinygltf::GetComponentSizeInBytes(a.componentType);
    // Bytes per element: a VEC3 of floats is 4 * 3 = 12, so ten of them need 120 bytes of their
    // view.
    const int elementSize = componentSize * tinygltf::GetNumComponentsInType(a.type);
    if ((v.byteOffset + a.byteOffset) % 4 != 0) fail(what + ": not 4-byte aligned");
    if (a.byteOffset + a.count * elementSize > v.byteLength) fail(what + ": overruns its view");
    if (v.byteOffset + v.byteLength > m.buffers[v.buffer].data.size()) {
      fail(what + ": view overruns the buffer");
    }
    // glTF allows a byteStride only on views of vertex attributes. Here such views must state it,
    // equal to the element size, which is also what lets elements() copy them in one piece.
    if (v.target == TINYGLTF_TARGET_ARRAY_BUFFER) {
      vertexViews.insert(a.bufferView);
      if (v.byteStride != size_t(elementSize)) fail(what + ": vertex stride is not its size");
    } else if (v.byteStride != 0) {
      fail(what + ": byteStride on a view that holds no vertices");
    }
  }

  // Without a skin the count is 0, so every joint index in an unskinned model is out of range.
  const int jointCount = m.skins.empty() ? 0 : static_cast<int>(m.skins[0].joints.size());
  for (const auto& mesh : m.meshes) {
    for (const auto& p : mesh.primitives) {
      const std::string what = "mesh " + mesh.name;
      if (p.mode != TINYGLTF_MODE_TRIANGLES) fail(what + ": not triangles");
      for (const char* attr : {"POSITION", "NORMAL", "TEXCOORD_0"}) {
        if (!p.attributes.count(attr)) fail(what + ": no " + attr);
      }
      // The remaining checks read positions and indices; a primitive lacking either has nothing
      // for them to work on.
      if (!p.attributes.count("POSITION") || p.indices < 0) continue;
      const auto& pos = m.accessors[p.attributes.at("POSITION")];
      if (pos.minValues.size() != 3 || pos.maxValues.size() != 3) fail(what + ": no bounds");
      // Short indices are widened to 32 bits, so the checks below handle both index sizes alike.
      const auto indices = m.accessors[p.indices].componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                               ? [&] {
                                   auto s = elements<std::uint16_t>(m, p.indices);
                                   return std::vector<std::uint32_t>(s.begin(), s.end());
                                 }()
                               : elements<std::uint32_t>(m, p.indices);
      if (indices.size() % 3 != 0) fail(what + ": index count is not whole triangles");
      for (std::uint32_t i : indices) {
        // Valid indices run from 0 to count - 1. One report per primitive is enough, hence the
        // break.
        if (i >= pos.count) {
          fail(what + ": index out of range");
          break;
        }
      }
      const auto normals = elements<float>(m, p.attributes.at("NORMAL"));
      // Steps by whole triples; the bound i + 2 keeps the last read inside the array.
      for (size_t i = 0; i + 2 < normals.size(); i += 3) {
        const float len = std::hypot(normals[i], normals[i + 1], normals[i + 2]);
        if (std::abs(len - 1.0f) > 1e-4f) {
          fail(what + ": normal not unit length");
          break;
        }
      }
      // Texture 0 is the palette, the only image a model may have. A primitive with no material
      // has index -1, which has to be caught before it is used to look one up.
      if (p.material < 0 ||
          m.materials[p.material].pbrMetallicRoughness.baseColorTexture.index != 0) {
        fail(what + ": material without the palette texture");
      }
      if (p.attributes.count("JOINTS_0")) {
        if (!p.attributes.count("WEIGHTS_0")) fail(what + ": joints without weights");
        const auto joints = elements<std::uint16_t>(m, p.attributes.at("JOINTS_0"));
        const auto weights = elements<float>(m, p.attributes.at("WEIGHTS_0"));
        // Four weights belong to each vertex. 0.75 and 0.25 pass; 0.5, 0.25 and 0.25 also sum to 1
        // but are refused, because they use three joints.
        for (size_t v = 0; v + 3 < weights.size(); v += 4) {
          float sum = 0;
          int used = 0;
          for (int k = 0; k < 4; ++k) {
            sum += weights[v + k];
            if (weights[v + k] > 0) ++used;
            if (joints[v + k] >= jointCount) fail(what + ": joint out of range");
          }
          if (std::abs(sum - 1.0f) > 1e-6f || used < 1 || used > 2) {
            fail(what + ": weights do not sum to 1 over one or two joints");
            break;
          }
        }
      }
    }
  }

  for (const auto& skin : m.skins) {
    if (skin.inverseBindMatrices < 0) {
      fail("skin without inverse bind matrices");
      continue;
    }
    const auto ibm = elements<float>(m, skin.inverseBindMatrices);
    if (ibm.size() != skin.joints.size() * 16) fail("one inverse bind matrix per joint");
    // The second condition stops at the last complete matrix, so a list that is too short is
    // reported above and not read past its end.
    for (size_t j = 0; j < skin.joints.size() && (j + 1) * 16 <= ibm.size(); ++j) {
      // At rest a joint's world matrix has to cancel its inverse bind matrix, leaving the
      // identity; otherwise the mesh would be deformed before any clip plays. Both sides store
      // their matrices column by column, so the 16 floats need no transposing.
      const glm::mat4 product = glm::make_mat4(&ibm[j * 16]) * restWorld(m, skin.joints[j]);
      for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
          if (std::abs(product[c][r] - (c == r ? 1.0f : 0.0f)) > 1e-4f) {
            fail("inverse bind matrix of " + m.nodes[skin.joints[j]].name + " is not its rest");
            // Ends both loops at once, so a joint with several wrong cells is reported a single
            // time.
            c = r = 4;
          }
        }
      }
    }
  }

  for (const auto& anim : m.animations) {
    for (const auto& s : anim.samplers) {
      const std::string what = "clip " + anim.name;
      if (s.interpolation != "LINEAR") fail(what + ": not LINEAR");
      const auto& in = m.accessors[s.input];
      if (in.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || in.type != TINYGLTF_TYPE_SCALAR ||
          in.minValues.size() != 1 || in.maxValues.size() != 1) {
        fail(what + ": key times are not float scalars with bounds");
      }
      const auto times = elements<float>(m, s.input);
      // Sorting alone lets equal neighbours through, so 0, 0.5, 0.5 is caught by the second test.
      // Together they demand strictly increasing times, without which interpolation would divide
      // by a zero interval.
      if (!std::is_sorted(times.begin(), times.end()) ||
          std::adjacent_find(times.begin(), times.end()) != times.end()) {
        fail(what + ": key times do not increase");
      }
      if (m.accessors[s.output].count != in.count) fail(what + ": one value per key");
    }
    for (const auto& c : anim.channels) {
      // Only rotations hold quaternions of four floats; translations and scales have three and no
      // unit length to keep.
      if (c.target_path != "rotation") continue;
      const auto q = elements<float>(m, anim.samplers[c.sampler].output);
      for (size_t i = 0; i + 3 < q.size(); i += 4) {
        // Nested calls give the length of all four components: the lengths of the first and second
        // pair are combined as two sides.
        if (std::abs(std::hypot(std::hypot(q[i], q[i + 1]), std::hypot(q[i + 2], q[i + 3])) -
                     1.0f) > 1e-5f) {
          fail("clip " + anim.name + ": rotation not unit length");
          break;
        }
      }
    }
  }

  // Width and height are those acceptPng read from the PNG header, so this checks the image itself
  // and not a number stated in the JSON.
  if (m.images.size() != 1 || m.images[0].mimeType != "image/png" || m.images[0].width != 32 ||
      m.images[0].height != 32) {
    fail("one 32 x 32 PNG palette");
  }
  return problems;
}

std::vector<std::string> clipNames(const tinygltf::Model& m) {
  std::vector<std::string> names;
  for (const auto& a : m.animations) names.push_back(a.name);
  return names;
}

// Lowest and highest corner of a mesh's rest positions.
std::pair<glm::vec3, glm::vec3> bounds(const tinygltf::Model& m, const std::string& node) {
  // Reads the bounds stated on the first primitive's positions, not the vertices, and applies no
  // node transform. The node must exist and carry a mesh, as nothing here handles -1.
  const int n = nodeIndex(m, node);
  const auto& pos = m.accessors[m.meshes[m.nodes[n].mesh].primitives[0].attributes.at("POSITION")];
  return {glm::vec3(pos.minValues[0], pos.minValues[1], pos.minValues[2]),
          glm::vec3(pos.maxValues[0], pos.maxValues[1], pos.maxValues[2])};
}

// The lowest and highest point of a character's skinned body at one key of a
// clip (every channel of the generator's clips keys the same times).
std::pair<float, float> heightRangeAtKey(const Asset& a, const Clip& clip, size_t key) {
  // Starts from the rest pose, so a joint or a part of its transform that the clip does not key
  // stays at rest.
  std::vector<Vec3> t, s;
  std::vector<Quat> r;
  for (const Node& n : a.nodes) {
    t.push_back(n.translation);
    r.push_back(n.rotation);
    s.push_back(n.scale);
  }
  for (const Channel& c : clip.channels) {
    // One Vec4 serves all three paths: translation and scale drop the fourth number, and a
    // rotation arrives as x, y, z, w and is reordered for the constructor.
    const Vec4 v = c.values[key];
    if (c.path == ChannelPath::Translation) t[c.node] = Vec3(v);
    if (c.path == ChannelPath::Rotation) r[c.node] = Quat(v.w, v.x, v.y, v.z);
    if (c.path == ChannelPath::Scale) s[c.node] = Vec3(v);
  }
  std::vector<Mat4> world(a.nodes.size());
  for (size_t i = 0; i < a.nodes.size(); ++i) {  // parents come before their children
    const Mat4 local =
        glm::translate(Mat4(1.0f), t[i]) * glm::mat4_cast(r[i]) * glm::scale(Mat4(1.0f), s[i]);
    world[i] = a.nodes[i].parent < 0 ? local : world[a.nodes[i].parent] * local;
  }
  std::vector<Mat4> skin;
  // Undoes the rest pose, then applies the posed one, taking a vertex from its rest position to
  // where the joint carries it. For a joint that has not moved this is the identity.
  for (int j : a.skin->joints) skin.push_back(world[j] * glm::inverse(a.restWorld(j)));
  float lo = 1e9f, hi = -1e9f;
  for (const Vertex& v : a.meshes[a.nodes[a.findNode("Body")].mesh].vertices) {
    // Starts from zero, not identity, because the weighted joint matrices are summed. A vertex
    // half on each of two joints gets 0.5 of both matrices.
    Mat4 m(0.0f);
    for (int k = 0; k < 4; ++k) m += v.skin.weights[k] * skin[v.skin.joints[k]];
    const float y = (m * Vec4(v.position, 1.0f)).y;
    lo = std::min(lo, y);
    hi = std::max(hi, y);
  }
  return {lo, hi};
}

// Returns a reference into `a`, so the asset must outlive it. A missing name throws, which fails
// the test that asked for it.
const Clip& clipOf(const Asset& a, const std::string& name) {
  for (const Clip& c : a.clips) {
    if (c.name == name) return c;
  }
  throw std::logic_error("no clip " + name);
}

// Every model generated and parsed once for the whole suite, then only read.
struct Generated {
  std::map<std::string, std::string> texts;  // by file stem
  std::map<std::string, BufferFile> bins;    // by the stem of the .gltf naming them
  std::map<std::string, tinygltf::Model> models;
};

// Built on the first call and shared from then on. The result of each parse is not examined here;
// EveryModelIsValidGltfThatTinygltfReadsCleanly parses the same texts again and checks its errors
// and warnings.
const Generated& generated() {
  static const Generated g = [] {
    Generated out;
    for (const Asset& a : buildAllModels()) {
      GltfFiles files = toGltf(a);
      out.texts[a.name] = std::move(files.gltf);
      // The buffer's name is kept with its bytes because parse serves the file only under the name
      // the model gives.
      out.bins[a.name] = {bufferFileName(a), std::move(files.bin)};
      out.models[a.name] = parse(out.texts[a.name], out.bins[a.name]).model;
    }
    return out;
  }();
  return g;
}

class ArtGen : public ::testing::Test {
 protected:
  // References to the shared data, since gtest constructs a new fixture for each test and copies
  // would be made every time.
  const std::map<std::string, std::string>& texts_ = generated().texts;
  const std::map<std::string, BufferFile>& bins_ = generated().bins;
  static const tinygltf::Model& model(const std::string& name) {
    return generated().models.at(name);
  }
};

TEST_F(ArtGen, WritesEveryModelTheGameShips) {
  std::vector<std::string> names;
  for (const auto& [name, text] : texts_) names.push_back(name);
  // A map walks its keys in sorted order, so the expected names are alphabetical. A model added to
  // or dropped from the generator has to be changed here too.
  EXPECT_EQ(names, (std::vector<std::string>{"barrel", "coin", "door", "enemy", "ground_tile",
                                             "hero", "obstacle", "obstacle_wall", "tap_marker"}));
}

TEST_F(ArtGen, EveryModelIsValidGltfThatTinygltfReadsCleanly) {
  for (const auto& [name, text] : texts_) {
    SCOPED_TRACE(name);
    const Loaded l = parse(text, bins_.at(name));
    ASSERT_TRUE(l.ok) << l.err;
    EXPECT_EQ(l.err, "");
    // Warnings count as failures as well, so a file tinygltf merely tolerates does not pass.
    EXPECT_EQ(l.warn, "");
    ASSERT_EQ(l.model.buffers.size(), 1u);
    // The uri must be the plain file name, so the model finds its buffer in its own directory
    // wherever the two are copied.
    EXPECT_EQ(l.model.buffers[0].uri, bins_.at(name).name) << "the buffer beside the file";
    EXPECT_EQ(structureProblems(l.model), std::vector<std::string>{});
  }
}

TEST_F(ArtGen, HeroIsASkinnedFigureWithItsSwordInTheRightHand) {
  const auto& m = model("hero");
  ASSERT_EQ(m.skins.size(), 1u);
  std::vector<std::string> joints;
  for (int j : m.skins[0].joints) joints.push_back(m.nodes[j].name);
  // Compares names in skin order, which is the order the vertices' joint indices refer to.
  EXPECT_EQ(joints, kJoints);
  EXPECT_EQ(m.skins[0].skeleton, nodeIndex(m, "Hips"));

  const int body = nodeIndex(m, "Body");
  ASSERT_GE(body, 0);
  EXPECT_EQ(m.nodes[body].skin, 0);
  // -1 means no parent: the body sits at the top level, and only its skin moves it.
  EXPECT_EQ(parentOf(m, body), -1);

  // The sword is its own rigid mesh, a child of the right hand.
  const int sword = nodeIndex(m, "Sword");
  ASSERT_GE(sword, 0);
  EXPECT_EQ(parentOf(m, sword), nodeIndex(m, "Hand_R"));
  EXPECT_GE(m.nodes[sword].mesh, 0);
  // With no skin and no joint attributes, the sword follows the hand's node alone and never bends.
  EXPECT_EQ(m.nodes[sword].skin, -1);
  EXPECT_EQ(m.meshes[m.nodes[sword].mesh].primitives[0].attributes.count("JOINTS_0"), 0u);
  // The right hand is on the engine's right (+X).
  EXPECT_GT(restWorld(m, nodeIndex(m, "Hand_R"))[3][0], 0.1f);

  // About 1.75 m tall, standing on its origin.
  const auto [lo, hi] = bounds(m, "Body");
  EXPECT_NEAR(lo.y, 0.0f, 0.005f);
  EXPECT_GT(hi.y, 1.6f);
  EXPECT_LT(hi.y, 1.9f);

  EXPECT_EQ(clipNames(m), (std::vector<std::string>{"Idle", "Dash", "Recover", "Run", "Jump"}));
}

TEST_F(ArtGen, EnemyHasItsOwnSwordAndAFallClip) {
  const auto& m = model("enemy");
  ASSERT_EQ(m.skins.size(), 1u);
  EXPECT_EQ(m.skins[0].joints.size(), kJoints.size());
  const int sword = nodeIndex(m, "Sword");
  ASSERT_GE(sword, 0);
  EXPECT_EQ(parentOf(m, sword), nodeIndex(m, "Hand_R"));
  EXPECT_EQ(m.nodes[sword].skin, -1);
  EXPECT_EQ(clipNames(m), (std::vector<std::string>{"Idle", "Fall"}));

  // Bulkier than the hero: wider across the shoulders.
  const auto [elo, ehi] = bounds(m, "Body");
  const auto [hlo, hhi] = bounds(model("hero"), "Body");
  // A ratio, so the check still holds if both figures are resized: beside a hero 0.5 wide, the
  // enemy must be wider than 0.65.
  EXPECT_GT(ehi.x - elo.x, 1.3f * (hhi.x - hlo.x));
  EXPECT_NEAR(elo.y, 0.0f, 0.005f);
}

TEST_F(ArtGen, PropsStandOnTheirOriginsAtGameSizes) {
  const auto [blo, bhi] = bounds(model("barrel"), "Barrel");
  EXPECT_FLOAT_EQ(blo.y, 0.0f);
  EXPECT_NEAR(bhi.y, 0.955f, 0.01f);

  const auto [olo, ohi] = bounds(model("obstacle"), "Obstacle");
  EXPECT_FLOAT_EQ(olo.y, 0.0f);
  EXPECT_NEAR(ohi.x - olo.x, 1.04f, 0.01f);

  const auto [glo, ghi] = bounds(model("ground_tile"), "Ground");
  // The top of the tile, not its bottom, lies at height 0, so props whose lowest point is 0 rest
  // on it.
  EXPECT_FLOAT_EQ(ghi.y, 0.0f);
  EXPECT_FLOAT_EQ(ghi.x - glo.x, 2.0f);
  EXPECT_FLOAT_EQ(ghi.z - glo.z, 2.0f);

  // The coin is centred, its faces along Z.
  const auto [clo, chi] = bounds(model("coin"), "Coin");
  // The lowest and highest y cancel out only when the coin is centred on its origin, as with -0.3
  // and 0.3.
  EXPECT_NEAR(clo.y + chi.y, 0.0f, 1e-4f);
  EXPECT_LT(chi.z - clo.z, 0.1f);

  const auto [tlo, thi] = bounds(model("tap_marker"), "TapMarker");
  EXPECT_FLOAT_EQ(tlo.y, 0.0f);
  EXPECT_LT(thi.y, 0.05f);
}

TEST_F(ArtGen, DoorLeafIsItsOwnNodeThatTheOpenClipTurns) {
  const auto& m = model("door");
  const int door = nodeIndex(m, "Door");
  ASSERT_GE(door, 0);
  EXPECT_GE(nodeIndex(m, "Frame"), 0);
  EXPECT_GE(m.nodes[door].mesh, 0);
  ASSERT_EQ(clipNames(m), std::vector<std::string>{"Open"});
  // A single channel means nothing but the leaf's rotation is animated; the frame stays still
  // while the clip plays.
  ASSERT_EQ(m.animations[0].channels.size(), 1u);
  EXPECT_EQ(m.animations[0].channels[0].target_node, door);
  EXPECT_EQ(m.animations[0].channels[0].target_path, "rotation");
}

TEST_F(ArtGen, CoinAndSwordsShineAndTheRestIsMatte) {
  for (const auto& [name, text] : texts_) {
    const auto& m = model(name);
    for (const auto& n : m.nodes) {
      if (n.mesh < 0) continue;
      const auto& mat = m.materials[m.meshes[n.mesh].primitives[0].material];
      const bool metal = n.name == "Sword" || n.name == "Coin";
      // Compares two truths, so it fails both for a dull sword and for a shiny barrel. glTF takes
      // a missing metallicFactor as 1, so a matte material has to state 0.
      EXPECT_EQ(mat.pbrMetallicRoughness.metallicFactor > 0, metal) << name << " " << n.name;
      EXPECT_GE(mat.pbrMetallicRoughness.roughnessFactor, metal ? 0.2 : 0.8);
    }
  }
}

TEST_F(ArtGen, WritesTheSameBytesOnEveryRun) {
  // The process id keeps test processes running at the same time out of each other's directories.
  const fs::path root = fs::temp_directory_path() / ("artgen_test_" + std::to_string(::getpid()));
  std::string error;
  const auto first = writeAllModels(root / "a", error);
  ASSERT_EQ(error, "");
  const auto second = writeAllModels(root / "b", error);
  ASSERT_EQ(error, "");
  // Two files per model and two icons: nine models make 2 * 9 + 2 = 20.
  ASSERT_EQ(first.size(), 2 * texts_.size() + 2)
      << "every model and its buffer, the coin icon and the star";
  // The loop below uses one index for both lists, so it needs equal lengths, and relies on both
  // runs listing their files in the same order.
  ASSERT_EQ(second.size(), first.size());
  const std::vector<std::uint8_t> icon = coinIconPng();
  const std::vector<std::uint8_t> star = starIconPng();
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(first[i].filename().string());
    const std::string a = readFile(first[i]);
    // readFile gives an empty string for a missing file, and two missing files would compare equal
    // without this.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == readFile(second[i]));
    // Beyond matching each other, the files must match what the generator holds in memory. The
    // icons are recognised by name first; the rest are looked up by stem, so a buffer file has to
    // share its model's stem.
    if (first[i].filename() == kCoinIconFile)
      EXPECT_TRUE(a == std::string(icon.begin(), icon.end()));
    else if (first[i].filename() == kStarIconFile)
      EXPECT_TRUE(a == std::string(star.begin(), star.end()));
    else if (first[i].extension() == ".bin")
      EXPECT_TRUE(a == bins_.at(first[i].stem().string()).bytes);
    else
      EXPECT_TRUE(a == texts_.at(first[i].stem().string()));
  }
  fs::remove_all(root);
}

TEST_F(ArtGen, CommittedModelsAreTheGeneratorsCurrentOutput) {
  for (const auto& [name, text] : texts_) {
    SCOPED_TRACE(name);
    const fs::path file = kAssets / "models" / (name + ".gltf");
    // Compared inside EXPECT_TRUE so that a mismatch prints the advice below and not both files in
    // full.
    EXPECT_TRUE(readFile(file) == text)
        << file << " differs from the generator: run `artgen assets/models` from the build";
    const BufferFile& bin = bins_.at(name);
    const fs::path binFile = kAssets / "models" / bin.name;
    EXPECT_TRUE(readFile(binFile) == bin.bytes)
        << binFile << " differs from the generator: run `artgen assets/models` from the build";
  }
}

// The HUD's coin icon is the coin's own gold, opaque in its middle, clear in
// its corners and ringed in the text outline's dark, and the committed file
// is what the generator draws now.
TEST(ArtGenCoinIcon, IsTheCoinRingedInDarkAndCommittedAsGenerated) {
  const std::vector<std::uint8_t> png = coinIconPng();
  EXPECT_TRUE(readFile(kAssets / "models" / kCoinIconFile) == std::string(png.begin(), png.end()))
      << "assets/models/" << kCoinIconFile
      << " differs from the generator: run `artgen assets/models` from the build";
  const std::vector<std::uint8_t> rgba = renderCoinIcon();
  ASSERT_EQ(rgba.size(), size_t(kCoinIconSize * kCoinIconSize * 4));
  // Rows follow one another, four bytes a pixel: red, green, blue, then alpha at index 3.
  auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * kCoinIconSize + size_t(x)) * 4]; };
  const int mid = kCoinIconSize / 2;
  // Off the stamped diamond, on the face: gold, as the palette's swatch.
  const std::uint8_t* face = pixel(mid, mid - kCoinIconSize / 4);
  EXPECT_EQ(face[3], 255);
  EXPECT_GT(face[0], 150);
  EXPECT_GT(int(face[0]) - int(face[2]), 80) << "gold, not grey";
  EXPECT_EQ(pixel(0, 0)[3], 0);
  EXPECT_EQ(pixel(kCoinIconSize - 1, kCoinIconSize - 1)[3], 0);
  // Along the middle row from the left: the first opaque pixels are the rim.
  int x = 0;
  while (x < mid && pixel(x, mid)[3] < 255) ++x;
  // Reaching the middle would mean the scan met no opaque pixel, leaving no rim to examine.
  ASSERT_LT(x, mid);
  // The three channels together stay under 120, an average below 40 each, which gold could not
  // meet.
  EXPECT_LT(pixel(x, mid)[0] + pixel(x, mid)[1] + pixel(x, mid)[2], 3 * 40);
}

// White, so the win panel's tint makes it gold or dark; ringed like the coin.
TEST(ArtGenStarIcon, IsAWhiteStarRingedInDarkAndCommittedAsGenerated) {
  const std::vector<std::uint8_t> png = starIconPng();
  EXPECT_TRUE(readFile(kAssets / "models" / kStarIconFile) == std::string(png.begin(), png.end()))
      << "assets/models/" << kStarIconFile
      << " differs from the generator: run `artgen assets/models` from the build";
  const std::vector<std::uint8_t> rgba = renderStarIcon();
  ASSERT_EQ(rgba.size(), size_t(kStarIconSize * kStarIconSize * 4));
  // The same layout as the coin icon, but sized by the star's own constant.
  auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * kStarIconSize + size_t(x)) * 4]; };
  const int mid = kStarIconSize / 2;
  const std::uint8_t* centre = pixel(mid, mid);
  EXPECT_EQ(centre[3], 255);
  EXPECT_GT(centre[0], 180);
  // Equal red and blue rule out a warm or cold cast, which a tint multiplied over the icon would
  // keep.
  EXPECT_EQ(centre[0], centre[2]) << "white, for the tint to colour";
  // Corners and the notch between the two lower points are clear.
  EXPECT_EQ(pixel(0, 0)[3], 0);
  EXPECT_EQ(pixel(kStarIconSize - 1, 0)[3], 0);
  // Four rows up from the bottom edge in the middle column, where a star standing on two points
  // has a gap.
  EXPECT_EQ(pixel(mid, kStarIconSize - 4)[3], 0);
  // Down the middle column from the top: the first opaque pixels are the rim.
  int y = 0;
  while (y < mid && pixel(mid, y)[3] < 255) ++y;
  // The scan must stop before the centre, which is itself opaque, or the pixel tested next would
  // not belong to the rim.
  ASSERT_LT(y, mid);
  EXPECT_LT(pixel(mid, y)[0] + pixel(mid, y)[1] + pixel(mid, y)[2], 3 * 40);
}

TEST_F(ArtGen, GameLoaderReadsEveryCommittedModel) {
  for (const auto& [name, text] : texts_) {
    SCOPED_TRACE(name);
    std::string error;
    const auto asset = loadModel(kAssets / "models" / (name + ".gltf"), "models/" + name, &error);
    ASSERT_TRUE(asset) << error;
    // The counts come from tinygltf's reading of freshly generated text, so they agree only while
    // the committed files are up to date.
    EXPECT_EQ(asset->nodes.size(), model(name).nodes.size());
    EXPECT_EQ(asset->clips.size(), model(name).animations.size());
  }
  std::string error;
  const auto hero = loadModel(kAssets / "models/hero.gltf", "models/hero.gltf", &error);
  ASSERT_TRUE(hero) << error;
  ASSERT_EQ(hero->skins.size(), 1u);
  EXPECT_EQ(hero->skins[0].joints.size(), kJoints.size());
  const int sword = hero->findNode("Sword");
  ASSERT_GE(sword, 0);
  // Parents are indices into the loaded asset's own node list, so both sides are looked up in that
  // asset.
  EXPECT_EQ(hero->nodes[sword].parent, hero->findNode("Hand_R"));
}

// Feet stay on the ground through the grounded clips, and a fallen enemy
// ends lying flat, not floating or sunk into the floor.
TEST(ArtGenPoses, CharactersKeepTheirFeetOnTheGroundAndTheFallenLieFlat) {
  // Works on the generator's asset directly, before any glTF is written, so a failure here points
  // at the poses and not at the writer or a loader.
  const Asset hero = buildHero();
  for (const char* name : {"Idle", "Dash", "Recover", "Run"}) {
    const Clip& clip = clipOf(hero, name);
    // The first channel's times stand for the whole clip, and `k` then indexes the values of every
    // channel.
    for (size_t k = 0; k < clip.channels[0].times.size(); ++k) {
      SCOPED_TRACE(std::string(name) + " key " + std::to_string(k));
      const auto [lo, hi] = heightRangeAtKey(hero, clip, k);
      // The lowest point of the body may sink 4 cm or lift 6 cm, with y in metres, which allows
      // for a foot rolling through a step. Jump is not in the list, so it is not held to this.
      EXPECT_GT(lo, -0.04f);
      EXPECT_LT(lo, 0.06f);
    }
  }
  const Asset enemy = buildEnemy();
  const Clip& idle = clipOf(enemy, "Idle");
  for (size_t k = 0; k < idle.channels[0].times.size(); ++k) {
    const auto [lo, hi] = heightRangeAtKey(enemy, idle, k);
    EXPECT_NEAR(lo, 0.0f, 0.04f) << "Idle key " << k;
    // Idle keeps the enemy above 1.6 at every key; the end of Fall must bring the same body under
    // 0.9, so the two limits tell standing from lying.
    EXPECT_GT(hi, 1.6f);
  }
  const Clip& fall = clipOf(enemy, "Fall");
  // Only the last key is measured, since the body is still on its way down in the earlier ones.
  const auto [lo, hi] = heightRangeAtKey(enemy, fall, fall.channels[0].times.size() - 1);
  EXPECT_NEAR(lo, 0.0f, 0.04f);
  EXPECT_LT(hi, 0.9f);
}

// The animator files name the clips and give their lengths; each must be a
// clip of the model with that duration, or exit times would fire early or late.
TEST_F(ArtGen, ClipsMatchTheAnimatorsThatPlayThem) {
  // Each animator file is paired with the model whose clips it plays; two of them share the hero,
  // so a renamed hero clip has to be changed in both.
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"animators/hero.json", "hero"},
      {"animators/character.json", "hero"},
      {"animators/enemy.json", "enemy"},
      {"animators/indicator.json", "tap_marker"}};
  for (const auto& [controllerFile, modelName] : pairs) {
    SCOPED_TRACE(controllerFile);
    std::string error;
    const auto controller = AnimatorController::load(kAssets / controllerFile, &error);
    ASSERT_TRUE(controller) << error;
    const auto& m = model(modelName);
    for (const AnimatorState& state : controller->states) {
      const auto it = std::find_if(m.animations.begin(), m.animations.end(),
                                   [&](const auto& a) { return a.name == state.clip; });
      // Asserted, not just expected, because the iterator is dereferenced right after.
      ASSERT_NE(it, m.animations.end()) << "no clip " << state.clip;
      double end = 0;
      // glTF states no clip length, so it is taken as the latest key time over all samplers: ends
      // of 0.4 and 0.6 give 0.6. The times' stated maximum is used, which structureProblems
      // requires to be there.
      for (const auto& s : it->samplers) end = std::max(end, m.accessors[s.input].maxValues[0]);
      EXPECT_NEAR(end, state.length, 1e-4) << state.clip;
    }
  }
}

}  // namespace
}  // namespace dc::art
