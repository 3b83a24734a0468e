// glTF 2.0 files into ModelAssets, through tinygltf. This is the one file that
// compiles tinygltf's implementation; exceptions stay off (the web build has
// none), so parse failures come back as tinygltf's error text.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NOEXCEPTION
#define JSON_NOEXCEPTION
// Images stay encoded: decoding is the renderer's work, not the simulation's.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cstring>
#include <fstream>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/model.h"

namespace dc {

namespace {

// Keeps the first problem of a file; each check returns false on failure, so
// the conversion stops there.
struct Problems {
  // Starts every message, so the text reads "<label>: <what>".
  std::string label;
  // May be null. A failure is then recorded in bad alone and the text is dropped.
  std::string* error;
  bool bad = false;
  // Returns false in every case, so a check can report and leave in one statement: return
  // p_.fail(...). A second call leaves the first message untouched.
  bool fail(const std::string& what) {
    if (!bad && error) *error = label + ": " + what;
    bad = true;
    return false;
  }
};

// The leading space belongs to the result, so callers append it directly: "mesh 2" becomes "mesh 2
// 'Door'", and an unnamed mesh stays "mesh 2" with no empty quotes.
std::string quoted(const std::string& name) {
  return name.empty() ? "" : " '" + name + "'";
}

// tinygltf writes one line per problem, each ending in a newline.
std::string tidy(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // The trailing newlines are gone by now, so "a\nb\n" becomes "a; b" with no separator left at
  // the end. Searching again from the same position terminates because the replacement holds no
  // newline.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    text.replace(at, 1, "; ");
  return text;
}

// Image callback for tinygltf that copies the encoded bytes as they are and accepts whatever they
// hold. as_is marks the data as not being decoded pixels; textures() later copies it into
// Texture::encoded.
bool keepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
  image->image.assign(bytes, bytes + size);
  image->as_is = true;
  return true;
}

// Numbers per element. Types not listed give 0, a width no caller asks for, so they end in the
// "wrong type" message rather than in a read.
int componentsOf(int type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR:
      return 1;
    case TINYGLTF_TYPE_VEC2:
      return 2;
    case TINYGLTF_TYPE_VEC3:
      return 3;
    case TINYGLTF_TYPE_VEC4:
      return 4;
    case TINYGLTF_TYPE_MAT4:
      return 16;
    default:
      return 0;
  }
}

// Reads accessors into plain values, checking every byte it touches.
class Accessors {
 public:
  Accessors(const tinygltf::Model& m, Problems& p) : m_(m), p_(p) {}

  // Each element as `width` floats (integer types normalised when the
  // accessor says so, read as whole numbers otherwise). `allowed` is the set
  // of component counts the caller takes.
  bool floats(int index, const std::string& what, std::initializer_list<int> allowed,
              std::vector<float>& out, int& width) {
    // The order matters: find the accessor, check its type, check its byte range, and only then
    // allocate and read. A count from a broken file therefore never reaches assign() unchecked.
    const tinygltf::Accessor* a = accessor(index, what);
    if (!a) return false;
    width = componentsOf(a->type);
    if (std::find(allowed.begin(), allowed.end(), width) == allowed.end())
      return p_.fail(what + ": accessor " + std::to_string(index) + " has the wrong type");
    const Span span = locate(*a, index, what, width);
    if (!span.ok) return false;
    // The zero fill is part of the result: for an accessor without a buffer view, each() stores
    // nothing and these zeros are the values.
    out.assign(a->count * size_t(width), 0.0f);
    // Here i counts single components, not elements: component 2 of element 5 in a width 3
    // accessor lands in out[17].
    span.each(a->count, width, [&](size_t i, const unsigned char* at) {
      out[i] = component(a->componentType, a->normalized, at);
    });
    return true;
  }

  // Whole numbers (indices, joints).
  bool integers(int index, const std::string& what, int wantWidth, std::vector<uint32_t>& out) {
    const tinygltf::Accessor* a = accessor(index, what);
    if (!a) return false;
    if (componentsOf(a->type) != wantWidth)
      return p_.fail(what + ": accessor " + std::to_string(index) + " has the wrong type");
    // Signed and float components are refused, so wholeNumber() has three types to tell apart. The
    // normalized flag plays no part here.
    if (a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a->componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return p_.fail(what + ": accessor " + std::to_string(index) +
                     " does not hold unsigned integers");
    const Span span = locate(*a, index, what, wantWidth);
    if (!span.ok) return false;
    out.assign(a->count * size_t(wantWidth), 0u);
    span.each(a->count, wantWidth, [&](size_t i, const unsigned char* at) {
      out[i] = wholeNumber(a->componentType, at);
    });
    return true;
  }

 private:
  // Returns a pointer into the model, or null once the problem has been recorded. Callers just
  // return false on null.
  const tinygltf::Accessor* accessor(int index, const std::string& what) {
    if (index < 0 || size_t(index) >= m_.accessors.size()) {
      p_.fail(what + ": no accessor " + std::to_string(index));
      return nullptr;
    }
    const tinygltf::Accessor& a = m_.accessors[size_t(index)];
    if (a.sparse.isSparse) {
      p_.fail(what + ": accessor " + std::to_string(index) + " is sparse, which is not supported");
      return nullptr;
    }
    return &a;
  }

  // Reads one component. The bytes are copied out with memcpy because an address inside a buffer
  // need not be aligned for its type.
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
        // The signed range has one more negative step than positive ones: -128 / 127 is about
        // -1.008, so it is clamped to -1. The short case below does the same for -32768.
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

  // Relies on integers() having refused other component types: whatever is not a byte or a short
  // is read as four bytes.
  static uint32_t wholeNumber(int type, const unsigned char* at) {
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return *at;
    if (type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      uint16_t s;
      std::memcpy(&s, at, 2);
      return s;
    }
    uint32_t u;
    std::memcpy(&u, at, 4);
    return u;
  }

  // Where an accessor's elements lie, checked against its view and buffer
  // before anything is allocated for them.
  struct Span {
    // False by default, so a plain Span{} already means refusal.
    bool ok = false;
    const unsigned char* base = nullptr;  // null: all zeros
    // Bytes from the start of one element to the start of the next. In an interleaved view this is
    // more than the element itself, for example 24 when a 12-byte position is followed by a
    // 12-byte normal.
    size_t stride = 0, componentSize = 0;
    // Calls store(flat index, address) for each component in element order. It does no checks of
    // its own, so it must only run on a span that locate() returned with ok set.
    template <class Store>
    void each(size_t count, int width, Store store) const {
      if (!base) return;
      for (size_t e = 0; e < count; ++e)
        for (int c = 0; c < width; ++c)
          store(e * size_t(width) + size_t(c), base + e * stride + size_t(c) * componentSize);
    }
  };

  // Turns an accessor into a base address and a stride. Each check makes the next one meaningful:
  // component size, view index, buffer index, stride, the view inside its buffer, then the
  // elements inside the view.
  Span locate(const tinygltf::Accessor& a, int index, const std::string& what, int width) {
    Span span;
    const std::string name = what + ": accessor " + std::to_string(index);
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
    if (size <= 0) return refused(name + " has an unknown component type");
    // Matrices of byte or short components pad their columns; the game's
    // files only carry float matrices, which are not padded.
    if (width == 16 && size != 4) return refused(name + " is a matrix of small integers");
    span.componentSize = size_t(size);
    if (a.bufferView < 0) {
      // All zeros, as glTF says; a count no real mesh reaches is a broken file.
      if (a.count > kMaxZeroElements) return refused(name + " holds too many elements");
      span.ok = true;
      return span;
    }
    if (size_t(a.bufferView) >= m_.bufferViews.size())
      return refused(name + " names no buffer view " + std::to_string(a.bufferView));
    const tinygltf::BufferView& view = m_.bufferViews[size_t(a.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= m_.buffers.size())
      return refused(name + ": buffer view " + std::to_string(a.bufferView) + " names no buffer");
    const std::vector<unsigned char>& data = m_.buffers[size_t(view.buffer)].data;
    const size_t element = size_t(size) * size_t(width);
    // A byteStride of 0 means the elements are tightly packed, so the stride is the element size.
    span.stride = view.byteStride ? view.byteStride : element;
    if (span.stride < element) return refused(name + " has elements wider than their stride");
    // Written as a subtraction so that a huge byteLength cannot wrap a sum. The subtraction itself
    // cannot wrap, as the first comparison has already shown byteOffset to be within the data.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
      return refused(name + ": buffer view " + std::to_string(a.bufferView) +
                     " runs past the end of its buffer");
    if (a.count > 0) {
      // A count beyond the view's bytes could overflow the end computed below.
      if (a.count > view.byteLength) return refused(name + " runs past the end of its buffer view");
      // The last element needs only its own bytes, not a full stride. Ten float vec3 at offset 12
      // with stride 24 end at 12 + 24 * 9 + 12 = 240, which just fits a view of 240 bytes. The
      // block is skipped for a count of 0, where count - 1 would wrap.
      const uint64_t end = uint64_t(a.byteOffset) + uint64_t(span.stride) * (a.count - 1) + element;
      if (end > view.byteLength) return refused(name + " runs past the end of its buffer view");
    }
    span.base = data.data() + view.byteOffset + a.byteOffset;
    span.ok = true;
    return span;
  }

  // Records the problem and hands back a span with ok false, so locate() can do both in one
  // return.
  Span refused(const std::string& what) {
    p_.fail(what);
    return Span{};
  }

  // 1048576 elements. Without a buffer view no file bytes limit the count, so this bounds the
  // allocation instead: for float matrices, 16 * 4 bytes each, it comes to 64 MiB.
  static constexpr size_t kMaxZeroElements = size_t(1) << 20;
  const tinygltf::Model& m_;
  Problems& p_;
};

// A 16-number matrix wins over separate translation, rotation and scale. Parts the node does not
// give keep the defaults of Trs.
Trs nodeTransform(const tinygltf::Node& n) {
  Trs t;
  if (n.matrix.size() == 16) {
    Mat4 m;
    // glTF and glm both store matrices column by column, so the numbers copy across in order.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = float(n.matrix[size_t(i)]);
    Vec3 skew;
    Vec4 perspective;
    // Trs has no place for skew and perspective, so they are dropped: a sheared node matrix comes
    // out without its shear.
    glm::decompose(m, t.scale, t.rotation, t.translation, skew, perspective);
    t.rotation = glm::normalize(t.rotation);
    return t;
  }
  if (n.translation.size() == 3)
    t.translation = Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2]));
  // glTF writes quaternions as x, y, z, w while the constructor takes w first, hence index 3
  // before 0, 1 and 2.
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
  // A value of another type, such as the number 1 or the string "true", counts as missing and
  // gives the fallback.
  return v.IsBool() ? v.Get<bool>() : otherwise;
}

// Turns one parsed model into a ModelAsset, step by step. Steps report through the shared Problems
// and return false, which ends the run. Indices of the file stay valid in the asset's lists
// because each step keeps the file's order and length.
class Converter {
 public:
  Converter(const tinygltf::Model& m, Problems& p) : m_(m), p_(p), acc_(m, p) {}

  // The order is fixed by what each step looks up: materials need textures_, primitives check
  // material numbers, nodes check meshes and skins, and the scene and animations need finished
  // nodes. On failure the half-built asset is dropped. Run it once per converter, since textures_
  // is not cleared.
  std::shared_ptr<ModelAsset> run(const std::string& label) {
    auto out = std::make_shared<ModelAsset>();
    out->path = label;
    if (!textures(*out) || !materials(*out) || !meshes(*out) || !skins(*out) || !nodes(*out) ||
        !scene(*out) || !animations(*out))
      return nullptr;
    return out;
  }

 private:
  // Fills textures_ and leaves the asset alone: textures reach it through the materials, so one
  // that no material uses is not in the result.
  bool textures(ModelAsset&) {
    for (size_t i = 0; i < m_.textures.size(); ++i) {
      const tinygltf::Texture& t = m_.textures[i];
      const std::string what = "texture " + std::to_string(i) + quoted(t.name);
      if (t.source < 0 || size_t(t.source) >= m_.images.size())
        return p_.fail(what + ": no image " + std::to_string(t.source));
      const tinygltf::Image& img = m_.images[size_t(t.source)];
      // Images are checked through the textures that use them; an empty one that no texture names
      // goes unnoticed.
      if (img.image.empty())
        return p_.fail(what + ": image " + std::to_string(t.source) + quoted(img.uri) +
                       " could not be read");
      auto tex = std::make_shared<Texture>();
      tex->name = t.name.empty() ? img.name : t.name;
      tex->uri = img.uri;
      tex->mimeType = img.mimeType;
      if (tex->mimeType.empty()) {
        const std::string& u = img.uri;
        // The length test comes first because size() - 4 would wrap on a shorter name. More than 4
        // characters also means at least 5, enough for the ".jpeg" comparison. The match is
        // case-sensitive, and whatever does not match is taken as PNG.
        const bool jpeg =
            u.size() > 4 && (u.substr(u.size() - 4) == ".jpg" || u.substr(u.size() - 5) == ".jpeg");
        tex->mimeType = jpeg ? "image/jpeg" : "image/png";
      }
      tex->encoded.assign(img.image.begin(), img.image.end());
      // A texture with no sampler, or with a number outside the list, keeps the defaults of
      // Texture.
      if (t.sampler >= 0 && size_t(t.sampler) < m_.samplers.size()) {
        const tinygltf::Sampler& s = m_.samplers[size_t(t.sampler)];
        tex->nearest = s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
        // The horizontal wrap mode decides for the whole texture, and anything but clamping counts
        // as repeat, mirrored repeat included.
        tex->repeat = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
      }
      textures_.push_back(std::move(tex));
    }
    return true;
  }

  bool materials(ModelAsset& out) {
    const Shader& lit = *findShader("Lumaveil/lit");
    const Shader& unlit = *findShader("Lumaveil/unlit");
    for (size_t i = 0; i < m_.materials.size(); ++i) {
      const tinygltf::Material& src = m_.materials[i];
      // The presence of the extension is enough to pick the unlit shader; its content is not read.
      const bool isUnlit = src.extensions.count("KHR_materials_unlit") > 0;
      auto mat = std::make_shared<Material>(isUnlit ? unlit : lit);
      mat->name = src.name;
      const auto& f = src.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) mat->setColor(Color{float(f[0]), float(f[1]), float(f[2]), float(f[3])});
      const int t = src.pbrMetallicRoughness.baseColorTexture.index;
      if (t >= 0) {
        // textures_ has one entry per texture of the file in the same order, so the glTF index is
        // used directly.
        if (size_t(t) >= textures_.size())
          return p_.fail("material " + std::to_string(i) + quoted(src.name) + ": no texture " +
                         std::to_string(t));
        mat->setMainTexture(textures_[size_t(t)]);
      }
      out.materials.push_back(std::move(mat));
    }
    return true;
  }

  // One Mesh per glTF mesh: its primitives are appended to shared vertex streams and become
  // submeshes. The validity check waits until the last primitive is in, as it looks at the mesh as
  // a whole.
  bool meshes(ModelAsset& out) {
    for (size_t i = 0; i < m_.meshes.size(); ++i) {
      const tinygltf::Mesh& src = m_.meshes[i];
      auto mesh = std::make_shared<Mesh>();
      mesh->name = src.name;
      ModelMesh entry;
      for (size_t k = 0; k < src.primitives.size(); ++k) {
        const std::string what =
            "mesh " + std::to_string(i) + quoted(src.name) + " primitive " + std::to_string(k);
        if (!primitive(src.primitives[k], what, out, *mesh, entry)) return false;
      }
      std::string problem;
      if (!mesh->valid(&problem)) return p_.fail("mesh " + std::to_string(i) + ": " + problem);
      entry.mesh = std::move(mesh);
      out.meshes.push_back(std::move(entry));
    }
    return true;
  }

  // Appends one primitive to the mesh. The indices in the file count from the primitive's own
  // first vertex, so they are shifted by the number of vertices already there. A failure can leave
  // the mesh partly extended, which is harmless only because the whole conversion then stops.
  bool primitive(const tinygltf::Primitive& prim, const std::string& what, const ModelAsset& out,
                 Mesh& mesh, ModelMesh& entry) {
    // A mode of -1 means the file gave none, for which glTF's default is triangles.
    if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES)
      return p_.fail(what + ": only triangle lists are supported (mode " +
                     std::to_string(prim.mode) + ")");
    if (prim.material >= 0 && size_t(prim.material) >= out.materials.size())
      return p_.fail(what + ": no material " + std::to_string(prim.material));
    // Gives the accessor index of an attribute, or -1 when the primitive lacks it.
    auto attribute = [&prim](const char* name) {
      auto it = prim.attributes.find(name);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    const int position = attribute("POSITION");
    if (position < 0) return p_.fail(what + ": no POSITION attribute");
    std::vector<float> f;
    int width = 0;
    if (!acc_.floats(position, what + " POSITION", {3}, f, width)) return false;
    // Must be taken before the new positions are added: padding and index shifting both use it as
    // the count of earlier vertices.
    const size_t first = mesh.positions.size();
    const size_t n = f.size() / 3;
    // Streams present in an earlier primitive but not this one, or the other
    // way round, are padded so every stream keeps one entry per vertex.
    auto pad = [first](auto& stream, auto value) {
      // If 100 earlier vertices had no colours and this primitive's 50 do, the stream first grows
      // to 100 fallback entries and then takes the 50, giving 150. A stream already at full length
      // is left as it is.
      if (stream.size() < first) stream.resize(first, value);
    };
    for (size_t v = 0; v < n; ++v)
      mesh.positions.emplace_back(f[v * 3], f[v * 3 + 1], f[v * 3 + 2]);

    // Shared path for the optional float attributes. It reuses f and width as scratch, which is
    // fine because the positions have already been copied into the mesh.
    auto floatStream = [&](const char* name, std::initializer_list<int> widths, auto& stream,
                           auto fallback, auto make) -> bool {
      const int index = attribute(name);
      if (index < 0) {
        // A stream that is still empty stays empty, so a mesh whose primitives all lack the
        // attribute does not carry it at all.
        if (!stream.empty()) stream.resize(first + n, fallback);
        return true;
      }
      if (!acc_.floats(index, what + " " + name, widths, f, width)) return false;
      if (f.size() / size_t(width) != n)
        return p_.fail(what + ": " + name + " has a different count than POSITION");
      pad(stream, fallback);
      for (size_t v = 0; v < n; ++v) stream.push_back(make(&f[v * size_t(width)], width));
      return true;
    };
    // The fallbacks are what padded vertices get: an upward normal, zero uv, opaque white, no
    // weight. Three-component colours get alpha 1. The chain stops at the first attribute that
    // fails.
    if (!floatStream("NORMAL", {3}, mesh.normals, Vec3(0, 1, 0),
                     [](const float* p, int) { return Vec3(p[0], p[1], p[2]); }) ||
        !floatStream("TEXCOORD_0", {2}, mesh.uvs, Vec2(0),
                     [](const float* p, int) { return Vec2(p[0], p[1]); }) ||
        !floatStream(
            "COLOR_0", {3, 4}, mesh.colors, Vec4(1),
            [](const float* p, int w) { return Vec4(p[0], p[1], p[2], w == 4 ? p[3] : 1); }) ||
        !floatStream("WEIGHTS_0", {4}, mesh.weights, Vec4(0),
                     [](const float* p, int) { return Vec4(p[0], p[1], p[2], p[3]); }))
      return false;

    if (const int joints = attribute("JOINTS_0"); joints >= 0) {
      std::vector<uint32_t> j;
      if (!acc_.integers(joints, what + " JOINTS_0", 4, j)) return false;
      if (j.size() / 4 != n)
        return p_.fail(what + ": JOINTS_0 has a different count than POSITION");
      pad(mesh.joints, glm::u16vec4(0));
      for (size_t v = 0; v < n; ++v) {
        // Joints are stored in 16 bits. Without this test a joint number of 65536 from a 32-bit
        // accessor would silently become joint 0.
        for (int c = 0; c < 4; ++c)
          if (j[v * 4 + size_t(c)] > 0xffff) return p_.fail(what + ": a joint number is too large");
        mesh.joints.emplace_back(j[v * 4], j[v * 4 + 1], j[v * 4 + 2], j[v * 4 + 3]);
      }
    } else if (!mesh.joints.empty()) {
      mesh.joints.resize(first + n, glm::u16vec4(0));
    }
    // Padding makes both streams equally long once each has appeared, so a difference means one of
    // them is missing. nodes() relies on this when it walks weights by the length of joints.
    if (mesh.joints.size() != mesh.weights.size())
      return p_.fail(what + ": JOINTS_0 and WEIGHTS_0 must come together");

    SubMesh sub{uint32_t(mesh.indices.size()), 0};
    if (prim.indices >= 0) {
      std::vector<uint32_t> idx;
      if (!acc_.integers(prim.indices, what + " indices", 1, idx)) return false;
      // The index is checked against this primitive's own count before shifting. With 100 earlier
      // vertices and 50 new ones, 49 becomes 149 and 50 is refused, even if a later primitive
      // would add such a vertex.
      for (uint32_t i : idx) {
        if (i >= n)
          return p_.fail(what + ": index " + std::to_string(i) + " is past the last vertex (" +
                         std::to_string(n) + " vertices)");
        mesh.indices.push_back(uint32_t(first) + i);
      }
    } else {
      // Without indices the vertices are drawn in order, so consecutive numbers are written to
      // give every submesh an index range.
      for (size_t i = 0; i < n; ++i) mesh.indices.push_back(uint32_t(first + i));
    }
    sub.indexCount = uint32_t(mesh.indices.size()) - sub.firstIndex;
    if (sub.indexCount % 3 != 0) return p_.fail(what + ": the index count is not a multiple of 3");
    // Submeshes and entry.materials grow together, one entry per primitive, so the same position
    // in both belongs together. The material stays negative when the primitive names none.
    mesh.submeshes.push_back(sub);
    entry.materials.push_back(prim.material);
    return true;
  }

  // Runs before nodes(), so joints are checked against the file's node list; the asset's list will
  // have the same numbering.
  bool skins(ModelAsset& out) {
    for (size_t i = 0; i < m_.skins.size(); ++i) {
      const tinygltf::Skin& src = m_.skins[i];
      const std::string what = "skin " + std::to_string(i) + quoted(src.name);
      ModelSkin skin;
      skin.name = src.name;
      for (int j : src.joints) {
        if (j < 0 || size_t(j) >= m_.nodes.size())
          return p_.fail(what + ": joint " + std::to_string(j) + " is not a node");
        skin.joints.push_back(j);
      }
      // Identity is glTF's meaning for a skin without inverse bind matrices.
      skin.inverseBindMatrices.assign(skin.joints.size(), Mat4(1));
      if (src.inverseBindMatrices >= 0) {
        std::vector<float> f;
        int width = 0;
        if (!acc_.floats(src.inverseBindMatrices, what + " inverseBindMatrices", {16}, f, width))
          return false;
        // More matrices than joints are accepted and the extra ones ignored; fewer would leave
        // joints without one.
        if (f.size() / 16 < skin.joints.size())
          return p_.fail(what + ": fewer inverse bind matrices than joints");
        for (size_t j = 0; j < skin.joints.size(); ++j)
          skin.inverseBindMatrices[j] = glm::make_mat4(&f[j * 16]);
      }
      out.skins.push_back(std::move(skin));
    }
    return true;
  }

  // Works in three passes: copy the nodes and link parents, then look for loops, then check
  // skinned vertices. The later passes need every parent and skin link in place.
  bool nodes(ModelAsset& out) {
    const size_t count = m_.nodes.size();
    // Sized up front because a parent may name a child that comes later in the list, and because
    // the reference to the current node must stay valid.
    out.nodes.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const tinygltf::Node& src = m_.nodes[i];
      const std::string what = "node " + std::to_string(i) + quoted(src.name);
      ModelNode& node = out.nodes[i];
      node.name = src.name.empty() ? "node" + std::to_string(i) : src.name;
      node.rest = nodeTransform(src);
      node.castShadows = extrasFlag(src, "castShadows", true);
      node.shadowsOnly = extrasFlag(src, "shadowsOnly", false);
      if (src.mesh >= 0 && size_t(src.mesh) >= out.meshes.size())
        return p_.fail(what + ": no mesh " + std::to_string(src.mesh));
      if (src.skin >= 0 && size_t(src.skin) >= out.skins.size())
        return p_.fail(what + ": no skin " + std::to_string(src.skin));
      node.mesh = src.mesh;
      // A skin only means something together with a mesh, so it is dropped on a node that has
      // none.
      node.skin = src.mesh >= 0 ? src.skin : -1;
      for (int c : src.children) {
        if (c < 0 || size_t(c) >= count)
          return p_.fail(what + ": child " + std::to_string(c) + " is not a node");
        if (size_t(c) == i) return p_.fail(what + " is its own child");
        // Also catches the same child listed twice under one node, as the first mention already
        // set its parent.
        if (out.nodes[size_t(c)].parent >= 0)
          return p_.fail("node " + std::to_string(c) + " has two parents");
        out.nodes[size_t(c)].parent = int(i);
        node.children.push_back(c);
      }
    }
    // Every chain of parents must end at a root; a loop never does.
    for (size_t i = 0; i < count; ++i) {
      size_t steps = 0;
      // A chain without a loop visits each node at most once, so it takes at most count steps.
      // With 3 nodes where 0 and 1 are each other's parent, the fourth step reveals the loop.
      for (int at = int(i); at >= 0; at = out.nodes[size_t(at)].parent)
        if (++steps > count)
          return p_.fail("node " + std::to_string(i) + " is inside a loop of children");
    }
    // Skinned vertices may only name joints the skin has.
    for (size_t i = 0; i < count; ++i) {
      const ModelNode& node = out.nodes[i];
      if (node.mesh < 0) continue;
      const Mesh& mesh = *out.meshes[size_t(node.mesh)].mesh;
      if (!mesh.skinned()) continue;
      // A skinned mesh on a node without a skin gets 0 joints, so its first positive weight is
      // refused. Slots with zero weight may hold any number, which also lets the padded vertices
      // pass. The test is made per node because one mesh can be used with different skins.
      const size_t joints = node.skin >= 0 ? out.skins[size_t(node.skin)].joints.size() : 0;
      for (size_t v = 0; v < mesh.joints.size(); ++v)
        for (int c = 0; c < 4; ++c)
          if (mesh.weights[v][c] > 0 && mesh.joints[v][c] >= joints)
            return p_.fail("node " + std::to_string(i) + quoted(node.name) + ": vertex " +
                           std::to_string(v) + " names joint " + std::to_string(mesh.joints[v][c]) +
                           " of a skin with " + std::to_string(joints));
    }
    return true;
  }

  bool scene(ModelAsset& out) {
    // With no scenes in the file, every node without a parent becomes a root.
    if (m_.scenes.empty()) {
      for (size_t i = 0; i < out.nodes.size(); ++i)
        if (out.nodes[i].parent < 0) out.roots.push_back(int(i));
      return true;
    }
    // Only one scene is used: the default one, or the first if none is named. Nodes outside it
    // stay in out.nodes but are not reached from roots.
    const int index = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (size_t(index) >= m_.scenes.size()) return p_.fail("no scene " + std::to_string(index));
    for (int n : m_.scenes[size_t(index)].nodes) {
      if (n < 0 || size_t(n) >= out.nodes.size())
        return p_.fail("scene " + std::to_string(index) + ": node " + std::to_string(n) +
                       " does not exist");
      // A scene node that also has a parent would be reached twice, once as a root and once as a
      // child.
      if (out.nodes[size_t(n)].parent >= 0)
        return p_.fail("scene " + std::to_string(index) + ": node " + std::to_string(n) +
                       " is not a root");
      out.roots.push_back(n);
    }
    return true;
  }

  // Builds one clip per animation, even when no channel survives, so clip numbers match the file's
  // animation numbers.
  bool animations(ModelAsset& out) {
    for (size_t i = 0; i < m_.animations.size(); ++i) {
      const tinygltf::Animation& src = m_.animations[i];
      const std::string what = "animation " + std::to_string(i) + quoted(src.name);
      AnimationClip clip;
      clip.name = src.name.empty() ? "clip" + std::to_string(i) : src.name;
      for (size_t k = 0; k < src.channels.size(); ++k) {
        const tinygltf::AnimationChannel& ch = src.channels[k];
        const std::string where = what + " channel " + std::to_string(k);
        AnimationChannel c;
        if (ch.target_path == "translation")
          c.path = ChannelPath::Translation;
        else if (ch.target_path == "rotation")
          c.path = ChannelPath::Rotation;
        else if (ch.target_path == "scale")
          c.path = ChannelPath::Scale;
        else
          continue;  // morph weights: our meshes have no morph targets
        if (ch.target_node < 0 || size_t(ch.target_node) >= out.nodes.size())
          return p_.fail(where + ": node " + std::to_string(ch.target_node) + " does not exist");
        if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size())
          return p_.fail(where + ": no sampler " + std::to_string(ch.sampler));
        const tinygltf::AnimationSampler& s = src.samplers[size_t(ch.sampler)];
        if (s.interpolation == "STEP")
          c.interpolation = Interpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
          c.interpolation = Interpolation::CubicSpline;
        else if (s.interpolation == "LINEAR" || s.interpolation.empty())
          c.interpolation = Interpolation::Linear;
        else
          return p_.fail(where + ": unknown interpolation \"" + s.interpolation + "\"");
        c.node = ch.target_node;
        int width = 0;
        if (!acc_.floats(s.input, where + " input", {1}, c.times, width)) return false;
        // The finite test has to be there because comparisons with NaN are false and would let it
        // through. Equal times are refused too: 0, 0.5, 0.5 fails at the third key.
        for (size_t t = 0; t < c.times.size(); ++t)
          if (!std::isfinite(c.times[t]) || c.times[t] < 0 ||
              (t > 0 && c.times[t] <= c.times[t - 1]))
            return p_.fail(where + ": key times must increase from 0 or more");
        std::vector<float> values;
        const int want = c.path == ChannelPath::Rotation ? 4 : 3;
        if (!acc_.floats(s.output, where + " output", {want}, values, width)) return false;
        // Cubic splines store three values per key: in-tangent, value, out-tangent. Five
        // translation keys thus need 15 values, or 45 floats, while step and linear need 5 values.
        const size_t perKey = c.interpolation == Interpolation::CubicSpline ? 3 : 1;
        if (values.size() / size_t(want) != c.times.size() * perKey)
          return p_.fail(where + ": " + std::to_string(values.size() / size_t(want)) +
                         " values for " + std::to_string(c.times.size()) + " keys");
        // All channels share one four-number layout: rotations keep the file's x, y, z, w order,
        // and the others get 0 as the fourth number.
        for (size_t v = 0; v < values.size(); v += size_t(want))
          c.values.emplace_back(values[v], values[v + 1], values[v + 2],
                                want == 4 ? values[v + 3] : 0);
        // A channel without keys is left out, but only after its node, sampler and values have
        // passed the checks.
        if (!c.times.empty()) clip.channels.push_back(std::move(c));
      }
      // Has to follow the last channel, since the duration depends on the channels the clip holds.
      clip.updateDuration();
      out.clips.push_back(std::move(clip));
    }
    return true;
  }

  const tinygltf::Model& m_;
  Problems& p_;
  Accessors acc_;
  // Filled by textures() and read by materials(), under the same indices as the file's textures.
  std::vector<std::shared_ptr<const Texture>> textures_;
};

}  // namespace

// Parses text or binary glTF and converts it. Returns null on failure, with the first problem in
// error if that is given; on success error is not touched. baseDir is where tinygltf looks for
// buffers and images named by relative path. Parser warnings are collected but not passed on.
std::shared_ptr<const ModelAsset> loadModelFromMemory(std::string_view bytes,
                                                      const std::string& label,
                                                      const std::filesystem::path& baseDir,
                                                      std::string* error) {
  Problems problems{label, error};
  tinygltf::TinyGLTF loader;
  // Must be set before loading: with stb_image compiled out, tinygltf has no image loader of its
  // own.
  loader.SetImageLoader(keepEncoded, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  // Binary glTF starts with these four bytes; anything else is tried as JSON text. The content
  // decides, not the file extension.
  const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
  const std::string base = baseDir.string();
  bool ok;
  if (binary)
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     unsigned(bytes.size()), base);
  else
    ok =
        loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), unsigned(bytes.size()), base);
  if (!ok) {
    problems.fail(err.empty() ? "not a glTF file" : tidy(err));
    return nullptr;
  }
  // The parsed model dies with this function, so the converter copies what the asset needs,
  // including the encoded images, instead of pointing into it.
  return Converter(model, problems).run(label);
}

// Reads the whole file and passes it on with its own folder as the base for relative names. The
// label, not the path on disk, appears in messages.
std::shared_ptr<const ModelAsset> loadModel(const std::filesystem::path& file,
                                            const std::string& label, std::string* error) {
  std::error_code ec;
  // The overload with an error code reports a missing file as false instead of throwing. Folders
  // are refused here as well.
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = label + ": cannot read the file";
    return nullptr;
  }
  // Opened at the end so that tellg() gives the size; the seekg(0) below goes back before reading.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
  std::string bytes(size > 0 ? size_t(size) : 0, '\0');
  // A read that comes up short also fails here, so a truncated read is never parsed. An empty file
  // passes and is left for the parser to refuse.
  if (size < 0 || !in.seekg(0) || !in.read(bytes.data(), size)) {
    if (error) *error = label + ": cannot read the file";
    return nullptr;
  }
  return loadModelFromMemory(bytes, label, file.parent_path(), error);
}

}  // namespace dc
