// glTF 2.0 files into ModelAssets, through tinygltf. This is the one file that
// compiles tinygltf's implementation; exceptions stay off (the web build has
// none), so parse failures come back as tinygltf's error text.
//
// Every model file may be hostile. A file goes through four stages, each
// trusting only what the one before it checked:
//
// [SECTION] Before tinygltf — the size, a .glb's chunks, the shape of the JSON
// [SECTION] Files          — buffers and images beside the model, and images in buffer views
// [SECTION] Checks         — every index and byte range the conversion follows
// [SECTION] Conversion     — the checked model into a ModelAsset
// [SECTION] Loading
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NOEXCEPTION
#define JSON_NOEXCEPTION
// Images stay encoded: decoding is the renderer's work, not the simulation's.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/base/limits.h"
#include "platform/render_data/model.h"
#include "platform/storage/file_read.h"
#include "platform/storage/json_quick.h"
#include "platform/storage/paths.h"

namespace dc {

namespace {

// How much one model may ask for beyond its file size. The game's models sit
// far below each (the hero: 2,000 JSON values, 240 list entries, 60,000
// accessor values).
// JSON nesting: tinygltf reads `extras` recursively.
constexpr int kMaxJsonDepth = 64;
// JSON values of any kind: tinygltf keeps each in a structure of its own.
constexpr size_t kMaxJsonValues = size_t(1) << 20;
// Entries of the top-level lists (nodes, meshes, accessors...): each costs
// tinygltf up to 2 KB, whatever the few bytes the file spends on it.
constexpr size_t kMaxEntries = 100'000;
// Values read from accessors (an accessor read twice counts twice) and
// matrices of skins, in floats: 128 MB.
constexpr uint64_t kMaxValues = uint64_t(1) << 25;
// Elements of an accessor with no buffer view (all zeros).
constexpr uint64_t kMaxZeroElements = uint64_t(1) << 20;

// A message as one line of a sensible length: the file's own text in it
// (names, URIs) may hold control characters or run to megabytes.
std::string oneLine(std::string text) {
  constexpr size_t kMaxBytes = 300;
  if (text.size() > kMaxBytes) {
    size_t cut = kMaxBytes;
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) --cut;  // inside a UTF-8 character
    text.resize(cut);
    text += "...";
  }
  for (char& c : text)
    if (uint8_t(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

// Keeps the first problem of a file; each check returns false on failure, so
// the work stops there.
struct Problems {
  std::string label;
  std::string* error;
  bool bad = false;
  bool fail(const std::string& what) {
    if (!bad && error) *error = label + ": " + oneLine(what);
    bad = true;
    return false;
  }
};

std::string named(const std::string& name) {
  return name.empty() ? "" : " '" + name + "'";
}

// tinygltf writes one line per problem, each ending in a newline.
std::string tidy(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, "; ");
  return text;
}

// [SECTION] Before tinygltf

// tinygltf checks a .glb's chunks, but lets the BIN chunk end up to 8 bytes
// past the file. The JSON chunk, or a problem.
std::string glbJson(std::string_view bytes, std::string_view* json) {
  auto word = [&bytes](size_t at) {
    uint32_t w;
    std::memcpy(&w, bytes.data() + at, 4);  // little-endian, as every target of the game
    return w;
  };
  if (bytes.size() < 20) return "a .glb shorter than its header";
  if (word(4) != 2) return "a .glb of version " + std::to_string(word(4)) + " (2 is read)";
  const uint64_t length = word(8), jsonLength = word(12);
  if (length > bytes.size())
    return "the .glb header gives " + std::to_string(length) + " bytes, the file holds " +
           std::to_string(bytes.size());
  if (word(16) != 0x4E4F534A) return "a .glb whose first chunk is not JSON";
  if (20 + jsonLength > length) return "the JSON chunk of the .glb runs past its end";
  const uint64_t rest = length - 20 - jsonLength;
  if (rest > 0 && (rest < 8 || word(size_t(20 + jsonLength)) > rest - 8))
    return "the BIN chunk of the .glb runs past its end";
  *json = bytes.substr(20, size_t(jsonLength));
  return {};
}

// One pass over the JSON before tinygltf builds anything from it: nesting,
// value and entry counts within bounds, and the one value that crashes
// tinygltf (a .glb buffer of 0 bytes: it copies from element 0 of nothing).
// The quick scan (json_quick.h) counts plain JSON, as the game's models are;
// nlohmann's reading, which builds every string it meets, is for the rest
// and for the words of a problem.
class JsonShape : public nlohmann::json_sax<nlohmann::json>, public QuickJsonVisitor {
 public:
  using json = nlohmann::json;
  std::string problem;

  bool quickValue() override { return value(); }
  bool quickOpen(char bracket) override { return open(bracket); }
  void quickClose() override { close(); }
  void quickKey(std::string_view k) override {
    if (open_.size() == 1) list_ = k;
    key_ = k;
  }
  bool quickInteger(bool zero) override { return length(zero); }

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(json::number_integer_t n) override { return value() && length(n == 0); }
  bool number_unsigned(json::number_unsigned_t n) override { return value() && length(n == 0); }
  bool number_float(json::number_float_t, const json::string_t&) override { return value(); }
  bool string(json::string_t&) override { return value(); }
  bool binary(json::binary_t&) override { return value(); }
  bool start_object(size_t) override { return open('{'); }
  bool end_object() override { return close(); }
  bool start_array(size_t) override { return open('['); }
  bool end_array() override { return close(); }
  bool key(json::string_t& k) override {
    if (open_.size() == 1) list_ = k;
    key_ = k;
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) override {
    std::string what = e.what();
    const size_t cut = what.find("] ");
    return refuse("not JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
  }

 private:
  bool refuse(std::string what) {
    if (problem.empty()) problem = std::move(what);
    return false;
  }
  // Every value, containers included, as it starts.
  bool value() {
    if (++values_ > kMaxJsonValues)
      return refuse("more than " + std::to_string(kMaxJsonValues) + " JSON values");
    // An entry of a top-level list ("nodes": [{...}, ...]).
    if (open_ == "{[") {
      ++entry_;
      if (++entries_ > kMaxEntries)
        return refuse("more than " + std::to_string(kMaxEntries) + " entries in its lists");
    }
    return true;
  }
  bool open(char kind) {
    if (!value()) return false;
    if (open_.size() >= size_t(kMaxJsonDepth))
      return refuse("JSON nested more than " + std::to_string(kMaxJsonDepth) + " deep");
    open_ += kind;
    if (open_.size() == 2) entry_ = 0;
    return true;
  }
  bool close() {
    open_.pop_back();
    return true;
  }
  bool length(bool zero) {
    if (zero && open_ == "{[{" && list_ == "buffers" && key_ == "byteLength")
      return refuse("buffer " + std::to_string(entry_ - 1) + " holds no bytes");
    return true;
  }

  std::string open_;  // the open containers, outermost first
  std::string list_;  // the key of the top-level member being read
  std::string key_;   // the last key read
  size_t values_ = 0, entries_ = 0, entry_ = 0;
};

// [SECTION] Files

// What the callbacks tinygltf makes during its parse share.
struct Load {
  Problems problems;
  tinygltf::Model model;
  std::string base;  // the folder beside-the-file buffers and images come from
  uintmax_t besideBytes = 0;
};

// tinygltf looks for a file at "<base>/<uri>", then at "./<uri>". Only the
// first is looked at, and only for a path that stays inside the folder.
std::optional<std::string> insideBase(const std::string& path, Load& load) {
  const std::string prefix = load.base.back() == '/' ? load.base : load.base + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string relative = path.substr(prefix.size()), why;
  if (!resolveAsset(load.base, relative, &why)) {
    load.problems.fail(why);
    return std::nullopt;
  }
  return relative;
}

bool fileExists(const std::string& path, void* user) {
  Load& load = *static_cast<Load*>(user);
  std::error_code ec;
  return insideBase(path, load) && std::filesystem::is_regular_file(path, ec);
}

std::string expandFilePath(const std::string& path, void*) {
  return path;
}

// Each file is capped, and so are all of them together.
bool readWholeFile(std::vector<unsigned char>* out, std::string*, const std::string& path,
                   void* user) {
  Load& load = *static_cast<Load*>(user);
  const std::optional<std::string> relative = insideBase(path, load);
  if (!relative) return false;
  std::string problem;
  const std::optional<std::string> bytes =
      readFileCapped(path, *relative, limits::kModelFileBytes, &problem);
  if (!bytes) return load.problems.fail(problem);
  load.besideBytes += bytes->size();
  if (load.besideBytes > limits::kModelFileBytes)
    return load.problems.fail("the files beside it are over " +
                              std::to_string(limits::kModelFileBytes >> 20) + " MiB together");
  out->assign(bytes->begin(), bytes->end());
  return true;
}

bool writeWholeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// A buffer view inside its buffer, or what is wrong with it. tinygltf hands
// an image's view to the image callback without looking at its range.
std::string viewProblem(const tinygltf::Model& m, int index) {
  if (index < 0 || size_t(index) >= m.bufferViews.size())
    return "no bufferView " + std::to_string(index);
  const tinygltf::BufferView& v = m.bufferViews[size_t(index)];
  const std::string name = "bufferView " + std::to_string(index);
  if (v.buffer < 0 || size_t(v.buffer) >= m.buffers.size())
    return name + ": no buffer " + std::to_string(v.buffer);
  const size_t size = m.buffers[size_t(v.buffer)].data.size();
  if (v.byteOffset > size || v.byteLength > size - v.byteOffset)
    return name + " (" + std::to_string(v.byteLength) + " bytes at " +
           std::to_string(v.byteOffset) + ") runs past buffer " + std::to_string(v.buffer) + " (" +
           std::to_string(size) + " bytes)";
  if (v.byteStride != 0 && (v.byteStride < 4 || v.byteStride > 252 || v.byteStride % 4 != 0))
    return name + ": a byteStride of " + std::to_string(v.byteStride) +
           " (a multiple of 4 from 4 to 252)";
  return {};
}

// Keeps the image's bytes as they are, after the range of its view is checked.
bool keepEncoded(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  Load& load = *static_cast<Load*>(user);
  if (image->bufferView < 0) {
    image->image.assign(bytes, bytes + size);
  } else {
    const std::string problem = viewProblem(load.model, image->bufferView);
    if (!problem.empty())
      return load.problems.fail("image " + std::to_string(index) + named(image->name) + ": " +
                                problem);
    const tinygltf::BufferView& v = load.model.bufferViews[size_t(image->bufferView)];
    const auto from = load.model.buffers[size_t(v.buffer)].data.begin() + ptrdiff_t(v.byteOffset);
    image->image.assign(from, from + ptrdiff_t(v.byteLength));
  }
  image->as_is = true;
  return true;
}

// [SECTION] Checks

int componentsOf(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
    case TINYGLTF_TYPE_MAT2:
      return 4;
    case TINYGLTF_TYPE_MAT3:
      return 9;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// The component types glTF allows, by size; 0 for any other.
int componentBytes(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
      return 4;
    default:
      return 0;
  }
}

// The bytes of one element: matrix columns start on 4-byte boundaries.
uint64_t elementBytes(const tinygltf::Accessor& a) {
  const uint64_t size = uint64_t(componentBytes(a.componentType));
  const uint64_t components = uint64_t(componentsOf(a.type));
  const uint64_t rows = a.type == TINYGLTF_TYPE_MAT2   ? 2
                        : a.type == TINYGLTF_TYPE_MAT3 ? 3
                        : a.type == TINYGLTF_TYPE_MAT4 ? 4
                                                       : 0;
  if (rows == 0) return size * components;
  return rows * ((rows * size + 3) / 4 * 4);
}

uint64_t strideOf(const tinygltf::Model& m, const tinygltf::Accessor& a) {
  const size_t stride = m.bufferViews[size_t(a.bufferView)].byteStride;
  return stride ? stride : elementBytes(a);
}

// Everything the conversion follows, checked before it reads a byte: after
// these, every index names what exists and every element lies inside its
// buffer, so the conversion checks only what the values themselves say.
class Checks {
 public:
  Checks(const tinygltf::Model& m, Problems& p) : m_(m), p_(p) {}

  bool run() {
    return views() && accessors() && textures() && materials() && meshes() && skins() && nodes() &&
           scenes() && animations();
  }

 private:
  bool views() {
    for (size_t i = 0; i < m_.bufferViews.size(); ++i)
      if (std::string problem = viewProblem(m_, int(i)); !problem.empty()) return p_.fail(problem);
    return true;
  }

  bool accessors() {
    for (size_t i = 0; i < m_.accessors.size(); ++i) {
      const tinygltf::Accessor& a = m_.accessors[i];
      const std::string name = "accessor " + std::to_string(i);
      if (componentBytes(a.componentType) == 0)
        return p_.fail(name + ": unknown component type " + std::to_string(a.componentType));
      if (componentsOf(a.type) == 0) return p_.fail(name + ": unknown type");
      if (a.bufferView < 0) {
        if (a.count > kMaxZeroElements)
          return p_.fail(name + ": " + std::to_string(a.count) +
                         " elements with no buffer view (at most " +
                         std::to_string(kMaxZeroElements) + ")");
        continue;
      }
      if (size_t(a.bufferView) >= m_.bufferViews.size())
        return p_.fail(name + ": no bufferView " + std::to_string(a.bufferView));
      const uint64_t length = m_.bufferViews[size_t(a.bufferView)].byteLength;
      const uint64_t element = elementBytes(a), stride = strideOf(m_, a);
      if (stride < element)
        return p_.fail(name + ": elements of " + std::to_string(element) +
                       " bytes in a stride of " + std::to_string(stride));
      // The last element ends at byteOffset + (count - 1) * stride + element,
      // which is compared with the view's length without computing it: no
      // sum or product here can overflow.
      if (a.byteOffset > length ||
          (a.count > 0 && (element > length - a.byteOffset ||
                           a.count - 1 > (length - a.byteOffset - element) / stride)))
        return p_.fail(name + " (" + std::to_string(a.count) + " elements of " +
                       std::to_string(element) + " bytes, stride " + std::to_string(stride) +
                       ", at " + std::to_string(a.byteOffset) + ") runs past bufferView " +
                       std::to_string(a.bufferView) + " (" + std::to_string(length) + " bytes)");
    }
    return true;
  }

  enum class Holds { Numbers, UnsignedIntegers };

  // The accessor `index` as `what` reads it: dense, `width` components of a
  // kind the conversion reads. Its element count goes to `count`.
  bool use(int index, const std::string& what, std::initializer_list<int> widths, Holds holds,
           size_t* count = nullptr) {
    if (index < 0 || size_t(index) >= m_.accessors.size())
      return p_.fail(what + ": no accessor " + std::to_string(index));
    const tinygltf::Accessor& a = m_.accessors[size_t(index)];
    const std::string name = what + ": accessor " + std::to_string(index);
    if (a.sparse.isSparse) return p_.fail(name + " is sparse, which is not supported");
    const bool smallMatrix = a.type == TINYGLTF_TYPE_MAT2 || a.type == TINYGLTF_TYPE_MAT3;
    const int width = smallMatrix ? 0 : componentsOf(a.type);
    if (std::find(widths.begin(), widths.end(), width) == widths.end())
      return p_.fail(name + " has the wrong type");
    if (holds == Holds::UnsignedIntegers &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return p_.fail(name + " does not hold unsigned integers");
    // Matrices of byte or short components pad their columns; the game's
    // files only carry float matrices, which are not padded.
    if (width == 16 && componentBytes(a.componentType) != 4)
      return p_.fail(name + " is a matrix of small integers");
    if (!spend(uint64_t(a.count) * uint64_t(width))) return false;
    if (count) *count = a.count;
    return true;
  }

  // A small file must not make the conversion allocate gigabytes: each
  // accessor it reads, however often, costs its values.
  bool spend(uint64_t values) {
    if (values > kMaxValues - spent_)
      return p_.fail("more than " + std::to_string(kMaxValues) +
                     " values to read from its accessors");
    spent_ += values;
    return true;
  }

  bool textures() {
    for (size_t i = 0; i < m_.textures.size(); ++i) {
      const tinygltf::Texture& t = m_.textures[i];
      const std::string what = "texture " + std::to_string(i) + named(t.name);
      if (t.source < 0 || size_t(t.source) >= m_.images.size())
        return p_.fail(what + ": no image " + std::to_string(t.source));
      const tinygltf::Image& img = m_.images[size_t(t.source)];
      if (img.image.empty())
        return p_.fail(what + ": image " + std::to_string(t.source) + named(img.uri) +
                       " could not be read");
      if (t.sampler >= 0 && size_t(t.sampler) >= m_.samplers.size())
        return p_.fail(what + ": no sampler " + std::to_string(t.sampler));
    }
    return true;
  }

  bool materials() {
    for (size_t i = 0; i < m_.materials.size(); ++i) {
      const tinygltf::Material& src = m_.materials[i];
      const int t = src.pbrMetallicRoughness.baseColorTexture.index;
      if (t >= 0 && size_t(t) >= m_.textures.size())
        return p_.fail("material " + std::to_string(i) + named(src.name) + ": no texture " +
                       std::to_string(t));
    }
    return true;
  }

  bool meshes() {
    for (size_t i = 0; i < m_.meshes.size(); ++i)
      for (size_t k = 0; k < m_.meshes[i].primitives.size(); ++k)
        if (!primitive(m_.meshes[i].primitives[k], "mesh " + std::to_string(i) +
                                                       named(m_.meshes[i].name) + " primitive " +
                                                       std::to_string(k)))
          return false;
    return true;
  }

  bool primitive(const tinygltf::Primitive& prim, const std::string& what) {
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
      return p_.fail(what + ": only triangle lists are supported (mode " +
                     std::to_string(prim.mode) + ")");
    if (prim.material >= 0 && size_t(prim.material) >= m_.materials.size())
      return p_.fail(what + ": no material " + std::to_string(prim.material));
    auto attribute = [&prim](const char* name) {
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    const int position = attribute("POSITION");
    if (position < 0) return p_.fail(what + ": no POSITION attribute");
    size_t vertices = 0;
    if (!use(position, what + " POSITION", {3}, Holds::Numbers, &vertices)) return false;
    auto stream = [&](const char* name, std::initializer_list<int> widths, Holds holds) {
      const int index = attribute(name);
      if (index < 0) return true;
      size_t count = 0;
      if (!use(index, what + " " + name, widths, holds, &count)) return false;
      if (count != vertices)
        return p_.fail(what + ": " + name + " has a different count than POSITION");
      return true;
    };
    if (!stream("NORMAL", {3}, Holds::Numbers) || !stream("TEXCOORD_0", {2}, Holds::Numbers) ||
        !stream("COLOR_0", {3, 4}, Holds::Numbers) || !stream("WEIGHTS_0", {4}, Holds::Numbers) ||
        !stream("JOINTS_0", {4}, Holds::UnsignedIntegers))
      return false;
    if ((attribute("JOINTS_0") < 0) != (attribute("WEIGHTS_0") < 0))
      return p_.fail(what + ": JOINTS_0 and WEIGHTS_0 must come together");
    if (prim.indices >= 0 && !use(prim.indices, what + " indices", {1}, Holds::UnsignedIntegers))
      return false;
    return true;
  }

  bool skins() {
    std::vector<size_t> inSkin(m_.nodes.size(), SIZE_MAX);
    for (size_t i = 0; i < m_.skins.size(); ++i) {
      const tinygltf::Skin& src = m_.skins[i];
      const std::string what = "skin " + std::to_string(i) + named(src.name);
      for (int j : src.joints) {
        if (j < 0 || size_t(j) >= m_.nodes.size())
          return p_.fail(what + ": joint " + std::to_string(j) + " is not a node");
        if (inSkin[size_t(j)] == i)
          return p_.fail(what + ": joint " + std::to_string(j) + " is listed twice");
        inSkin[size_t(j)] = i;
      }
      if (!spend(uint64_t(src.joints.size()) * 16)) return false;
      size_t matrices = 0;
      if (src.inverseBindMatrices >= 0 &&
          !use(src.inverseBindMatrices, what + " inverseBindMatrices", {16}, Holds::Numbers,
               &matrices))
        return false;
      if (src.inverseBindMatrices >= 0 && matrices < src.joints.size())
        return p_.fail(what + ": fewer inverse bind matrices than joints");
    }
    return true;
  }

  // One parent per node, no loops, and no deeper than a scene may be.
  bool nodes() {
    const size_t count = m_.nodes.size();
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i) {
      const tinygltf::Node& src = m_.nodes[i];
      const std::string what = "node " + std::to_string(i) + named(src.name);
      if (src.mesh >= 0 && size_t(src.mesh) >= m_.meshes.size())
        return p_.fail(what + ": no mesh " + std::to_string(src.mesh));
      if (src.skin >= 0 && size_t(src.skin) >= m_.skins.size())
        return p_.fail(what + ": no skin " + std::to_string(src.skin));
      for (int c : src.children) {
        if (c < 0 || size_t(c) >= count)
          return p_.fail(what + ": child " + std::to_string(c) + " is not a node");
        if (size_t(c) == i) return p_.fail(what + " is its own child");
        if (parent[size_t(c)] >= 0)
          return p_.fail("node " + std::to_string(c) + " has two parents");
        parent[size_t(c)] = int(i);
      }
    }
    // Each node's depth, found once: a walk up stops at a node whose depth
    // is known, and a walk that meets itself is a loop.
    std::vector<int> depth(count, -1), walk(count, -1);
    std::vector<int> path;
    for (size_t i = 0; i < count; ++i) {
      path.clear();
      int at = int(i);
      for (; at >= 0 && depth[size_t(at)] < 0; at = parent[size_t(at)]) {
        if (walk[size_t(at)] == int(i))
          return p_.fail("node " + std::to_string(at) + " is inside a loop of children");
        walk[size_t(at)] = int(i);
        path.push_back(at);
      }
      int d = at < 0 ? -1 : depth[size_t(at)];
      for (auto it = path.rbegin(); it != path.rend(); ++it) depth[size_t(*it)] = ++d;
      if (d > limits::kHierarchyDepth)
        return p_.fail("node " + std::to_string(i) + " has " + std::to_string(d) +
                       " parents (at most " + std::to_string(limits::kHierarchyDepth) + ")");
    }
    parent_ = std::move(parent);
    return true;
  }

  bool scenes() {
    if (m_.scenes.empty()) return true;
    const int index = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (size_t(index) >= m_.scenes.size()) return p_.fail("no scene " + std::to_string(index));
    std::vector<bool> listed(m_.nodes.size(), false);
    for (int n : m_.scenes[size_t(index)].nodes) {
      const std::string what = "scene " + std::to_string(index) + ": node " + std::to_string(n);
      if (n < 0 || size_t(n) >= m_.nodes.size()) return p_.fail(what + " does not exist");
      if (parent_[size_t(n)] >= 0) return p_.fail(what + " is not a root");
      if (listed[size_t(n)]) return p_.fail(what + " is listed twice");
      listed[size_t(n)] = true;
    }
    return true;
  }

  bool animations() {
    for (size_t i = 0; i < m_.animations.size(); ++i) {
      const tinygltf::Animation& src = m_.animations[i];
      const std::string what = "animation " + std::to_string(i) + named(src.name);
      for (size_t k = 0; k < src.channels.size(); ++k) {
        const tinygltf::AnimationChannel& ch = src.channels[k];
        const std::string where = what + " channel " + std::to_string(k);
        const std::string& path = ch.target_path;
        // Morph weights are skipped: the game's meshes have no morph targets.
        if (path != "translation" && path != "rotation" && path != "scale") continue;
        if (ch.target_node < 0 || size_t(ch.target_node) >= m_.nodes.size())
          return p_.fail(where + ": node " + std::to_string(ch.target_node) + " does not exist");
        if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size())
          return p_.fail(where + ": no sampler " + std::to_string(ch.sampler));
        const tinygltf::AnimationSampler& s = src.samplers[size_t(ch.sampler)];
        if (!s.interpolation.empty() && s.interpolation != "LINEAR" && s.interpolation != "STEP" &&
            s.interpolation != "CUBICSPLINE")
          return p_.fail(where + ": unknown interpolation \"" + s.interpolation + "\"");
        size_t keys = 0, values = 0;
        if (!use(s.input, where + " input", {1}, Holds::Numbers, &keys) ||
            !use(s.output, where + " output", {path == "rotation" ? 4 : 3}, Holds::Numbers,
                 &values))
          return false;
        const size_t perKey = s.interpolation == "CUBICSPLINE" ? 3 : 1;
        if (values != keys * perKey)
          return p_.fail(where + ": " + std::to_string(values) + " values for " +
                         std::to_string(keys) + " keys");
      }
    }
    return true;
  }

  const tinygltf::Model& m_;
  Problems& p_;
  std::vector<int> parent_;
  uint64_t spent_ = 0;
};

// [SECTION] Conversion

// Reads accessors the checks passed: every element lies inside its buffer.
class Accessors {
 public:
  explicit Accessors(const tinygltf::Model& m) : m_(m) {}

  // Each element as floats (integer types normalised when the accessor says
  // so, read as whole numbers otherwise); `width` is its component count.
  void floats(int index, std::vector<float>& out, int& width) const {
    const tinygltf::Accessor& a = m_.accessors[size_t(index)];
    width = componentsOf(a.type);
    out.assign(a.count * size_t(width), 0.0f);
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return copyFloats(a, width, out);
    each(a, width, [&](size_t i, const unsigned char* at) {
      out[i] = component(a.componentType, a.normalized, at);
    });
  }

  // Whole numbers (indices, joints).
  void integers(int index, std::vector<uint32_t>& out) const {
    const tinygltf::Accessor& a = m_.accessors[size_t(index)];
    const int width = componentsOf(a.type);
    out.assign(a.count * size_t(width), 0u);
    // The component type is looked at once, not for every number.
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
      widen<uint8_t>(a, width, out);
    else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
      widen<uint16_t>(a, width, out);
    else
      widen<uint32_t>(a, width, out);
  }

 private:
  // Calls `store` with each component's index and bytes; an accessor with no
  // buffer view is all zeros, as glTF says.
  template <class Store>
  void each(const tinygltf::Accessor& a, int width, Store store) const {
    if (a.bufferView < 0) return;
    const tinygltf::BufferView& view = m_.bufferViews[size_t(a.bufferView)];
    const unsigned char* base =
        m_.buffers[size_t(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    const size_t stride = size_t(strideOf(m_, a));
    const size_t size = size_t(componentBytes(a.componentType));
    for (size_t e = 0; e < a.count; ++e)
      for (int c = 0; c < width; ++c)
        store(e * size_t(width) + size_t(c), base + e * stride + size_t(c) * size);
  }

  // Floats are the bytes of floats: an element at a time, or the whole run
  // when the elements are packed.
  void copyFloats(const tinygltf::Accessor& a, int width, std::vector<float>& out) const {
    if (a.bufferView < 0 || out.empty()) return;
    const tinygltf::BufferView& view = m_.bufferViews[size_t(a.bufferView)];
    const unsigned char* base =
        m_.buffers[size_t(view.buffer)].data.data() + view.byteOffset + a.byteOffset;
    const size_t stride = size_t(strideOf(m_, a));
    const size_t element = size_t(width) * sizeof(float);
    if (stride == element) {
      std::memcpy(out.data(), base, out.size() * sizeof(float));
      return;
    }
    for (size_t e = 0; e < a.count; ++e)
      std::memcpy(out.data() + e * size_t(width), base + e * stride, element);
  }

  static float component(int type, bool normalized, const unsigned char* at) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        std::memcpy(&f, at, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return normalized ? float(*at) / 255.0f : float(*at);
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const float v = float(int8_t(*at));
        return normalized ? std::max(v / 127.0f, -1.0f) : v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, at, 2);
        return normalized ? float(s) / 65535.0f : float(s);
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t s;
        std::memcpy(&s, at, 2);
        return normalized ? std::max(float(s) / 32767.0f, -1.0f) : float(s);
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t u;
        std::memcpy(&u, at, 4);
        return float(u);
      }
    }
    return 0;
  }

  // Every component read as a T, the accessor's own component type.
  template <class T>
  void widen(const tinygltf::Accessor& a, int width, std::vector<uint32_t>& out) const {
    each(a, width, [&](size_t i, const unsigned char* at) {
      T v;
      std::memcpy(&v, at, sizeof v);
      out[i] = v;
    });
  }

  const tinygltf::Model& m_;
};

Trs nodeTransform(const tinygltf::Node& n) {
  Trs t;
  if (n.matrix.size() == 16) {
    Mat4 m;
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
    Vec3 skew;
    Vec4 perspective;
    glm::decompose(m, t.scale, t.rotation, t.translation, skew, perspective);
    t.rotation = glm::normalize(t.rotation);
    return t;
  }
  if (n.translation.size() == 3)
    t.translation = Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
  if (n.rotation.size() == 4)
    t.rotation = glm::normalize(Quat(float(n.rotation[3]), float(n.rotation[0]),
                                     float(n.rotation[1]), float(n.rotation[2])));
  if (n.scale.size() == 3) t.scale = Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2]));
  return t;
}

// A true or false the node's `extras` hold under `name`, else `otherwise`.
// The renderers' shadow flags travel there (docs/art.md), since glTF itself
// has no word for them.
bool extrasFlag(const tinygltf::Node& n, const char* name, bool otherwise) {
  if (!n.extras.IsObject() || !n.extras.Has(name)) return otherwise;
  const tinygltf::Value& v = n.extras.Get(name);
  return v.IsBool() ? v.Get<bool>() : otherwise;
}

// Builds the asset from a model the checks passed; what is left to refuse
// is what the accessors' values say (indices, joints, key times).
class Converter {
 public:
  Converter(const tinygltf::Model& m, Problems& p) : m_(m), p_(p), acc_(m) {}

  std::shared_ptr<ModelAsset> run(const std::string& label) {
    auto out = std::make_shared<ModelAsset>();
    out->path = label;
    textures();
    materials(*out);
    if (!meshes(*out)) return nullptr;
    skins(*out);
    if (!nodes(*out)) return nullptr;
    scene(*out);
    if (!animations(*out)) return nullptr;
    return out;
  }

 private:
  void textures() {
    for (const tinygltf::Texture& t : m_.textures) {
      const tinygltf::Image& img = m_.images[size_t(t.source)];
      auto tex = std::make_shared<Texture>();
      tex->name = t.name.empty() ? img.name : t.name;
      tex->uri = img.uri;
      tex->mimeType = img.mimeType;
      if (tex->mimeType.empty()) {
        const std::string& u = img.uri;
        const bool jpeg =
            u.size() > 4 && (u.substr(u.size() - 4) == ".jpg" || u.substr(u.size() - 5) == ".jpeg");
        tex->mimeType = jpeg ? "image/jpeg" : "image/png";
      }
      tex->encoded.assign(img.image.begin(), img.image.end());
      if (t.sampler >= 0) {
        const tinygltf::Sampler& s = m_.samplers[size_t(t.sampler)];
        tex->nearest = s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
        tex->repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
      }
      textures_.push_back(std::move(tex));
    }
  }

  void materials(ModelAsset& out) {
    const Shader& lit = *findShader("Lumaveil/lit");
    const Shader& unlit = *findShader("Lumaveil/unlit");
    for (const tinygltf::Material& src : m_.materials) {
      const bool isUnlit = src.extensions.count("KHR_materials_unlit") > 0;
      auto mat = std::make_shared<Material>(isUnlit ? unlit : lit);
      mat->name = src.name;
      const auto& f = src.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) mat->setColor(Color{float(f[0]), float(f[1]), float(f[2]), float(f[3])});
      const int t = src.pbrMetallicRoughness.baseColorTexture.index;
      if (t >= 0) mat->setMainTexture(textures_[size_t(t)]);
      out.materials.push_back(std::move(mat));
    }
  }

  bool meshes(ModelAsset& out) {
    for (size_t i = 0; i < m_.meshes.size(); ++i) {
      const tinygltf::Mesh& src = m_.meshes[i];
      auto mesh = std::make_shared<Mesh>();
      mesh->name = src.name;
      ModelMesh entry;
      for (size_t k = 0; k < src.primitives.size(); ++k) {
        const std::string what =
            "mesh " + std::to_string(i) + named(src.name) + " primitive " + std::to_string(k);
        if (!primitive(src.primitives[k], what, *mesh, entry)) return false;
      }
      std::string problem;
      if (!mesh->valid(&problem)) return p_.fail("mesh " + std::to_string(i) + ": " + problem);
      entry.mesh = std::move(mesh);
      out.meshes.push_back(std::move(entry));
    }
    return true;
  }

  bool primitive(const tinygltf::Primitive& prim, const std::string& what, Mesh& mesh,
                 ModelMesh& entry) {
    auto attribute = [&prim](const char* name) {
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> f;
    int width = 0;
    acc_.floats(attribute("POSITION"), f, width);
    const size_t first = mesh.positions.size();
    const size_t n = f.size() / 3;
    // Streams present in an earlier primitive but not this one, or the other
    // way round, are padded so every stream keeps one entry per vertex.
    auto pad = [first](auto& stream, auto value) {
      if (stream.size() < first) stream.resize(first, value);
    };
    mesh.positions.reserve(first + n);
    for (size_t v = 0; v < n; ++v)
      mesh.positions.emplace_back(f[v * 3], f[v * 3 + 1], f[v * 3 + 2]);

    auto floatStream = [&](const char* name, auto& stream, auto fallback, auto make) {
      const int index = attribute(name);
      if (index < 0) {
        if (!stream.empty()) stream.resize(first + n, fallback);
        return;
      }
      acc_.floats(index, f, width);
      pad(stream, fallback);
      stream.reserve(first + n);
      for (size_t v = 0; v < n; ++v) stream.push_back(make(&f[v * size_t(width)], width));
    };
    floatStream("NORMAL", mesh.normals, Vec3(0, 1, 0),
                [](const float* p, int) { return Vec3(p[0], p[1], p[2]); });
    floatStream("TEXCOORD_0", mesh.uvs, Vec2(0),
                [](const float* p, int) { return Vec2(p[0], p[1]); });
    floatStream("COLOR_0", mesh.colors, Vec4(1),
                [](const float* p, int w) { return Vec4(p[0], p[1], p[2], w == 4 ? p[3] : 1); });
    floatStream("WEIGHTS_0", mesh.weights, Vec4(0),
                [](const float* p, int) { return Vec4(p[0], p[1], p[2], p[3]); });

    if (const int joints = attribute("JOINTS_0"); joints >= 0) {
      std::vector<uint32_t> j;
      acc_.integers(joints, j);
      pad(mesh.joints, glm::u16vec4(0));
      for (size_t v = 0; v < n; ++v) {
        for (int c = 0; c < 4; ++c)
          if (j[v * 4 + size_t(c)] > 0xffff) return p_.fail(what + ": a joint number is too large");
        mesh.joints.emplace_back(j[v * 4], j[v * 4 + 1], j[v * 4 + 2], j[v * 4 + 3]);
      }
    } else if (!mesh.joints.empty()) {
      mesh.joints.resize(first + n, glm::u16vec4(0));
    }

    SubMesh sub{uint32_t(mesh.indices.size()), 0};
    if (prim.indices >= 0) {
      std::vector<uint32_t> idx;
      acc_.integers(prim.indices, idx);
      mesh.indices.reserve(mesh.indices.size() + idx.size());
      for (uint32_t i : idx) {
        if (i >= n)
          return p_.fail(what + ": index " + std::to_string(i) + " is past the last vertex (" +
                         std::to_string(n) + " vertices)");
        mesh.indices.push_back(uint32_t(first) + i);
      }
    } else {
      for (size_t i = 0; i < n; ++i) mesh.indices.push_back(uint32_t(first + i));
    }
    sub.indexCount = uint32_t(mesh.indices.size()) - sub.firstIndex;
    if (sub.indexCount % 3 != 0) return p_.fail(what + ": the index count is not a multiple of 3");
    mesh.submeshes.push_back(sub);
    entry.materials.push_back(prim.material);
    return true;
  }

  void skins(ModelAsset& out) {
    for (const tinygltf::Skin& src : m_.skins) {
      ModelSkin skin;
      skin.name = src.name;
      skin.joints = src.joints;
      skin.inverseBindMatrices.assign(skin.joints.size(), Mat4(1));
      if (src.inverseBindMatrices >= 0) {
        std::vector<float> f;
        int width = 0;
        acc_.floats(src.inverseBindMatrices, f, width);
        for (size_t j = 0; j < skin.joints.size(); ++j)
          skin.inverseBindMatrices[j] = glm::make_mat4(&f[j * 16]);
      }
      out.skins.push_back(std::move(skin));
    }
  }

  bool nodes(ModelAsset& out) {
    const size_t count = m_.nodes.size();
    out.nodes.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const tinygltf::Node& src = m_.nodes[i];
      ModelNode& node = out.nodes[i];
      node.name = src.name.empty() ? "node" + std::to_string(i) : src.name;
      node.rest = nodeTransform(src);
      node.castShadows = extrasFlag(src, "castShadows", true);
      node.shadowsOnly = extrasFlag(src, "shadowsOnly", false);
      node.mesh = src.mesh;
      node.skin = src.mesh >= 0 ? src.skin : -1;
      node.children = src.children;
      for (int c : src.children) out.nodes[size_t(c)].parent = int(i);
    }
    // Skinned vertices may only name joints the skin has.
    for (size_t i = 0; i < count; ++i) {
      const ModelNode& node = out.nodes[i];
      if (node.mesh < 0) continue;
      const Mesh& mesh = *out.meshes[size_t(node.mesh)].mesh;
      if (!mesh.skinned()) continue;
      const size_t joints = node.skin >= 0 ? out.skins[size_t(node.skin)].joints.size() : 0;
      for (size_t v = 0; v < mesh.joints.size(); ++v)
        for (int c = 0; c < 4; ++c)
          if (mesh.weights[v][c] > 0 && mesh.joints[v][c] >= joints)
            return p_.fail("node " + std::to_string(i) + named(node.name) + ": vertex " +
                           std::to_string(v) + " names joint " + std::to_string(mesh.joints[v][c]) +
                           " of a skin with " + std::to_string(joints));
    }
    return true;
  }

  void scene(ModelAsset& out) {
    if (m_.scenes.empty()) {
      for (size_t i = 0; i < out.nodes.size(); ++i)
        if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
      return;
    }
    out.roots = m_.scenes[size_t(m_.defaultScene >= 0 ? m_.defaultScene : 0)].nodes;
  }

  bool animations(ModelAsset& out) {
    for (size_t i = 0; i < m_.animations.size(); ++i) {
      const tinygltf::Animation& src = m_.animations[i];
      const std::string what = "animation " + std::to_string(i) + named(src.name);
      AnimationClip clip;
      clip.name = src.name.empty() ? "clip" + std::to_string(i) : src.name;
      for (size_t k = 0; k < src.channels.size(); ++k) {
        const tinygltf::AnimationChannel& ch = src.channels[k];
        AnimationChannel c;
        if (ch.target_path == "translation")
          c.path = ChannelPath::Translation;
        else if (ch.target_path == "rotation")
          c.path = ChannelPath::Rotation;
        else if (ch.target_path == "scale")
          c.path = ChannelPath::Scale;
        else
          continue;  // morph weights
        const tinygltf::AnimationSampler& s = src.samplers[size_t(ch.sampler)];
        c.interpolation = s.interpolation == "STEP"          ? Interpolation::Step
                          : s.interpolation == "CUBICSPLINE" ? Interpolation::CubicSpline
                                                             : Interpolation::Linear;
        c.node = ch.target_node;
        int width = 0;
        acc_.floats(s.input, c.times, width);
        for (size_t t = 0; t < c.times.size(); ++t)
          if (!std::isfinite(c.times[t]) || c.times[t] < 0 ||
              (t > 0 && c.times[t] <= c.times[t - 1]))
            return p_.fail(what + " channel " + std::to_string(k) +
                           ": key times must increase from 0 or more");
        std::vector<float> values;
        acc_.floats(s.output, values, width);
        for (size_t v = 0; v < values.size(); v += size_t(width))
          c.values.emplace_back(values[v], values[v + 1], values[v + 2],
                                width == 4 ? values[v + 3] : 0);
        if (!c.times.empty()) clip.channels.push_back(std::move(c));
      }
      clip.updateDuration();
      out.clips.push_back(std::move(clip));
    }
    return true;
  }

  const tinygltf::Model& m_;
  Problems& p_;
  Accessors acc_;
  std::vector<std::shared_ptr<const Texture>> textures_;
};

}  // namespace

// [SECTION] Loading

std::shared_ptr<const ModelAsset> loadModelFromMemory(std::string_view bytes,
                                                      const std::string& label,
                                                      const std::filesystem::path& baseDir,
                                                      std::string* error) {
  Load load{Problems{label, error}, {}, baseDir.empty() ? "." : baseDir.string()};
  Problems& problems = load.problems;
  if (bytes.size() > limits::kModelFileBytes) {
    problems.fail("is " + std::to_string(bytes.size()) + " bytes, over the limit of " +
                  std::to_string(limits::kModelFileBytes >> 20) + " MiB");
    return nullptr;
  }
  const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
  std::string_view json = bytes;
  if (binary) {
    if (std::string problem = glbJson(bytes, &json); !problem.empty()) {
      problems.fail(problem);
      return nullptr;
    }
  }
  if (JsonShape quick; !scanQuickJson(json, quick)) {
    JsonShape shape;
    nlohmann::json::sax_parse(json.data(), json.data() + json.size(), &shape);
    if (!shape.problem.empty()) {
      problems.fail(shape.problem);
      return nullptr;
    }
  }

  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(keepEncoded, &load);
  loader.SetFsCallbacks({fileExists, expandFilePath, readWholeFile, writeWholeFile, &load});
  std::string err, warn;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const bool ok = binary ? loader.LoadBinaryFromMemory(&load.model, &err, &warn, data,
                                                       unsigned(bytes.size()), load.base)
                         : loader.LoadASCIIFromString(&load.model, &err, &warn, bytes.data(),
                                                      unsigned(bytes.size()), load.base);
  // A problem the callbacks found comes first: tinygltf goes on past some.
  if (!ok) problems.fail(err.empty() ? "not a glTF file" : tidy(err));
  if (problems.bad || !Checks(load.model, problems).run()) return nullptr;
  return Converter(load.model, problems).run(label);
}

std::shared_ptr<const ModelAsset> loadModel(const std::filesystem::path& file,
                                            const std::string& label, std::string* error) {
  const std::optional<std::string> bytes =
      readFileCapped(file, label, limits::kModelFileBytes, error);
  if (!bytes) return nullptr;
  return loadModelFromMemory(*bytes, label, file.parent_path(), error);
}

}  // namespace dc
