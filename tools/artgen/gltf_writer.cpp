/*
 * Turns an asset into glTF JSON text and one binary buffer, and saves the pair to disk. toGltf
 * walks the meshes, nodes, skin, clips and palette picture in a fixed order; the steps with bulk
 * data append it to one shared BufferBuilder and put the index they get back into the JSON. Loose
 * triangle corners are welded into indexed vertices on the way. writeGltf builds both outputs in
 * memory before it opens a file, and stops at the first one that fails.
 */
#include "gltf_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <nlohmann/json.hpp>

#include "palette.h"
#include "png_writer.h"

namespace dc::art {
namespace {

using Json = nlohmann::ordered_json;

// Numeric codes that glTF takes over from OpenGL: component types, buffer targets, the triangle
// mode and the sampler's filter and wrap.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kTriangles = 4;
constexpr int kNearest = 9728;
constexpr int kClampToEdge = 33071;

// The shortest decimal that reads back as the same float, so the JSON says
// 0.3 rather than 0.30000001192092896.
double tidy(float v) {
  char text[32];
  // to_chars with no format gives the shortest text that reads back exactly, but does not end it
  // with a zero, which strtod needs.
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

Json floats(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(tidy(v[i]));
  return a;
}

// Collects the binary buffer and the bufferView / accessor lists.
class BufferBuilder {
 public:
  // Appends a copy of the bytes and returns the new view's index. The padding comes first and
  // byteOffset is read after it: with 6 bytes in the buffer, two zeros are added and the view
  // starts at 8. The length counts only the data.
  int addView(const void* data, std::size_t size, std::optional<int> target,
              std::optional<int> stride) {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    Json view;
    view["buffer"] = 0;
    view["byteOffset"] = bytes_.size();
    view["byteLength"] = size;
    if (stride) view["byteStride"] = *stride;
    if (target) view["target"] = *target;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
    views_.push_back(std::move(view));
    return static_cast<int>(views_.size()) - 1;
  }

  // Floats with `width` components per element ("SCALAR", "VEC2", ... "MAT4").
  int addFloats(const std::vector<float>& v, int width, const char* type, std::optional<int> target,
                bool withBounds) {
    const std::size_t count = v.size() / static_cast<std::size_t>(width);
    // Only vertex attributes get a stride; glTF does not allow one on views for keys or inverse
    // bind matrices.
    const bool vertexData = target && *target == kArrayBuffer;
    const int view = addView(v.data(), v.size() * sizeof(float), target,
                             vertexData ? std::optional<int>(width * 4) : std::nullopt);
    Json a = accessor(view, kFloat, count, type);
    if (withBounds) {
      // Starts from the first element, so v must hold at least one when bounds are asked for. The
      // elements (1, 5, 2) and (3, 0, 4) give min (1, 0, 2) and max (3, 5, 4). glTF demands these
      // bounds for positions and key times.
      std::vector<float> lo(v.begin(), v.begin() + width), hi = lo;
      for (std::size_t i = 0; i < count; ++i) {
        for (int k = 0; k < width; ++k) {
          lo[k] = std::min(lo[k], v[i * width + k]);
          hi[k] = std::max(hi[k], v[i * width + k]);
        }
      }
      a["min"] = floats(lo.data(), width);
      a["max"] = floats(hi.data(), width);
    }
    accessors_.push_back(std::move(a));
    return static_cast<int>(accessors_.size()) - 1;
  }

  int addJoints(const std::vector<std::uint16_t>& v) {
    const int view = addView(v.data(), v.size() * 2, kArrayBuffer, 8);
    accessors_.push_back(accessor(view, kUnsignedShort, v.size() / 4, "VEC4"));
    return static_cast<int>(accessors_.size()) - 1;
  }

  int addIndices(const std::vector<std::uint32_t>& v, std::size_t vertexCount) {
    int view;
    int type;
    // Up to 65535 vertices the highest index is 65534, which fits 16 bits and stays clear of
    // 65535, a value glTF bars as a 16-bit index. The narrowed list may be local because addView
    // copies it.
    if (vertexCount <= 65535) {
      std::vector<std::uint16_t> small(v.begin(), v.end());
      view = addView(small.data(), small.size() * 2, kElementArrayBuffer, std::nullopt);
      type = kUnsignedShort;
    } else {
      view = addView(v.data(), v.size() * 4, kElementArrayBuffer, std::nullopt);
      type = kUnsignedInt;
    }
    accessors_.push_back(accessor(view, type, v.size(), "SCALAR"));
    return static_cast<int>(accessors_.size()) - 1;
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  Json views() const { return views_; }
  Json accessors() const { return accessors_; }

 private:
  static Json accessor(int view, int componentType, std::size_t count, const char* type) {
    Json a;
    a["bufferView"] = view;
    a["componentType"] = componentType;
    a["count"] = count;
    a["type"] = type;
    return a;
  }

  std::vector<std::uint8_t> bytes_;
  // Made an array at once: a default Json is null and would be written so if nothing were added.
  Json views_ = Json::array();
  Json accessors_ = Json::array();
};

// Identical corners of neighbouring triangles (same face plane, colour and
// binding) are shared; the first occurrence fixes the order, so it is stable.
struct IndexedMesh {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Turns a list of separate triangle corners into shared vertices and indices. The key holds
// position, normal, uv and binding, so corners on faces of different slope stay apart and edges
// stay sharp. Corners A B C A C D give vertices A B C D and indices 0 1 2 0 2 3.
IndexedMesh weld(const std::vector<Vertex>& soup) {
  using KeyT = std::tuple<float, float, float, float, float, float, float, float,
                          std::array<std::uint16_t, 4>, std::array<float, 4>>;
  std::map<KeyT, std::uint32_t> seen;
  IndexedMesh out;
  for (const Vertex& v : soup) {
    const KeyT key{v.position.x, v.position.y, v.position.z, v.normal.x,    v.normal.y,
                   v.normal.z,   v.uv.x,       v.uv.y,       v.skin.joints, v.skin.weights};
    // The vertex count before the push is the index a new corner will get. The map's own sort
    // order never reaches the output.
    const auto [it, fresh] = seen.try_emplace(key, static_cast<std::uint32_t>(out.vertices.size()));
    if (fresh) out.vertices.push_back(v);
    out.indices.push_back(it->second);
  }
  return out;
}

Json meshJson(BufferBuilder& buffer, const MeshPart& part, int material) {
  const IndexedMesh mesh = weld(part.vertices);
  std::vector<float> positions, normals, uvs, weights;
  std::vector<std::uint16_t> joints;
  for (const Vertex& v : mesh.vertices) {
    positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
    normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
    joints.insert(joints.end(), v.skin.joints.begin(), v.skin.joints.end());
    weights.insert(weights.end(), v.skin.weights.begin(), v.skin.weights.end());
  }
  Json attributes;
  attributes["POSITION"] = buffer.addFloats(positions, 3, "VEC3", kArrayBuffer, true);
  attributes["NORMAL"] = buffer.addFloats(normals, 3, "VEC3", kArrayBuffer, false);
  attributes["TEXCOORD_0"] = buffer.addFloats(uvs, 2, "VEC2", kArrayBuffer, false);
  if (part.skinned) {
    attributes["JOINTS_0"] = buffer.addJoints(joints);
    attributes["WEIGHTS_0"] = buffer.addFloats(weights, 4, "VEC4", kArrayBuffer, false);
  }
  Json primitive;
  primitive["attributes"] = std::move(attributes);
  primitive["indices"] = buffer.addIndices(mesh.indices, mesh.vertices.size());
  primitive["material"] = material;
  primitive["mode"] = kTriangles;
  Json m;
  m["name"] = part.name;
  m["primitives"] = Json::array({std::move(primitive)});
  return m;
}

Json materialJson(Material kind) {
  Json pbr;
  pbr["baseColorFactor"] = {1.0, 1.0, 1.0, 1.0};
  pbr["baseColorTexture"] = {{"index", 0}};
  // Painted surfaces stay matte; the blades and the coin catch the light.
  pbr["metallicFactor"] = kind == Material::Metal ? 0.8 : 0.0;
  pbr["roughnessFactor"] = kind == Material::Metal ? 0.35 : 0.9;
  Json m;
  m["name"] = kind == Material::Metal ? "PaletteMetal" : "Palette";
  m["pbrMetallicRoughness"] = std::move(pbr);
  return m;
}

// Node indices are the asset's own, because toGltf writes the nodes in their order. The asset
// stores parents while glTF wants children, so each call scans all the nodes for those naming this
// one.
Json nodeJson(const Asset& asset, int index, const std::vector<int>& meshSlot) {
  const Node& n = asset.nodes[index];
  Json j;
  j["name"] = n.name;
  Json children = Json::array();
  for (std::size_t c = 0; c < asset.nodes.size(); ++c) {
    if (asset.nodes[c].parent == index) children.push_back(c);
  }
  if (!children.empty()) j["children"] = std::move(children);
  // Left out when zero; glTF reads a missing translation, rotation or scale as no change.
  if (n.translation != Vec3(0.0f)) j["translation"] = floats(glm::value_ptr(n.translation), 3);
  if (n.rotation != Quat(1.0f, 0.0f, 0.0f, 0.0f)) {
    // glm's constructor above takes w first, but glTF stores x, y, z, w.
    const float xyzw[4] = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    j["rotation"] = floats(xyzw, 4);
  }
  if (n.scale != Vec3(1.0f)) j["scale"] = floats(glm::value_ptr(n.scale), 3);
  if (n.mesh >= 0) j["mesh"] = meshSlot[n.mesh];
  if (n.skinned) j["skin"] = 0;
  Json extras = Json::object();
  if (!n.castShadows) extras["castShadows"] = false;
  if (n.shadowsOnly) extras["shadowsOnly"] = true;
  if (!extras.empty()) j["extras"] = std::move(extras);
  return j;
}

// Call only when asset.skin is set, as toGltf checks.
Json skinJson(BufferBuilder& buffer, const Asset& asset) {
  std::vector<float> inverseBinds;
  for (int joint : asset.skin->joints) {
    // Carries a vertex from its rest position into the joint's own space, so in the rest pose the
    // joint and this inverse cancel out. The rounding below turns a value such as -0.7999999 into
    // -0.8.
    const Mat4 ibm = glm::inverse(asset.restWorld(joint));
    const float* m = glm::value_ptr(ibm);
    for (int k = 0; k < 16; ++k) {
      // Round away float noise: rest poses are built from exact values.
      inverseBinds.push_back(static_cast<float>(std::round(m[k] * 1e6) / 1e6));
    }
  }
  Json s;
  s["name"] = asset.name;
  s["inverseBindMatrices"] = buffer.addFloats(inverseBinds, 16, "MAT4", std::nullopt, false);
  s["skeleton"] = asset.skin->joints.front();
  // JOINTS_0 numbers count positions in this list, not nodes, so its order must match the one the
  // vertex bindings use.
  s["joints"] = asset.skin->joints;
  return s;
}

Json animationJson(BufferBuilder& buffer, const Clip& clip) {
  Json samplers = Json::array(), channels = Json::array();
  std::map<std::vector<float>, int> inputs;  // channels with the same key times share them
  for (const Channel& c : clip.channels) {
    // Key times are compared by value: channels with equal times reuse one input accessor, others
    // add their own with min and max.
    auto found = inputs.find(c.times);
    if (found == inputs.end()) {
      found =
          inputs.emplace(c.times, buffer.addFloats(c.times, 1, "SCALAR", std::nullopt, true)).first;
    }
    const bool rotation = c.path == ChannelPath::Rotation;
    std::vector<float> out;
    for (const Vec4& v : c.values) {
      out.insert(out.end(), {v.x, v.y, v.z});
      if (rotation) out.push_back(v.w);
    }
    Json sampler;
    sampler["input"] = found->second;
    sampler["interpolation"] = "LINEAR";
    sampler["output"] =
        buffer.addFloats(out, rotation ? 4 : 3, rotation ? "VEC4" : "VEC3", std::nullopt, false);
    Json channel;
    // Read before the push below, so it is the index this sampler is about to get.
    channel["sampler"] = samplers.size();
    const char* path = rotation                             ? "rotation"
                       : c.path == ChannelPath::Translation ? "translation"
                                                            : "scale";
    channel["target"] = {{"node", c.node}, {"path", path}};
    samplers.push_back(std::move(sampler));
    channels.push_back(std::move(channel));
  }
  Json a;
  a["name"] = clip.name;
  a["channels"] = std::move(channels);
  a["samplers"] = std::move(samplers);
  return a;
}

}  // namespace

std::string bufferFileName(const Asset& asset) {
  return asset.name + ".bin";
}

GltfFiles toGltf(const Asset& asset) {
  BufferBuilder buffer;
  Json doc;
  doc["asset"] = {{"version", "2.0"}, {"generator", "dashcut artgen"}};
  doc["scene"] = 0;

  Json roots = Json::array();
  for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
    if (asset.nodes[i].parent < 0) roots.push_back(i);
  }
  doc["scenes"] = Json::array({{{"name", asset.name}, {"nodes", roots}}});

  // Materials in a fixed order, only those the meshes use.
  std::vector<int> materialSlot(2, -1);
  Json materials = Json::array();
  for (Material kind : {Material::Matte, Material::Metal}) {
    for (const MeshPart& m : asset.meshes) {
      if (m.material != kind) continue;
      // Takes the next free place, so an asset with only metal meshes gets metal as material 0,
      // and one with both has matte 0 and metal 1. An unused kind keeps -1.
      materialSlot[static_cast<int>(kind)] = static_cast<int>(materials.size());
      materials.push_back(materialJson(kind));
      break;
    }
  }

  std::vector<int> meshSlot;
  Json meshes = Json::array();
  for (const MeshPart& m : asset.meshes) {
    meshSlot.push_back(static_cast<int>(meshes.size()));
    meshes.push_back(meshJson(buffer, m, materialSlot[static_cast<int>(m.material)]));
  }

  Json nodes = Json::array();
  for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
    nodes.push_back(nodeJson(asset, static_cast<int>(i), meshSlot));
  }
  doc["nodes"] = std::move(nodes);
  doc["meshes"] = std::move(meshes);
  doc["materials"] = std::move(materials);
  if (asset.skin) doc["skins"] = Json::array({skinJson(buffer, asset)});
  if (!asset.clips.empty()) {
    Json animations = Json::array();
    for (const Clip& c : asset.clips) animations.push_back(animationJson(buffer, c));
    doc["animations"] = std::move(animations);
  }

  const std::vector<std::uint8_t> png = encodePngRgb(kPaletteSize, kPaletteSize, paletteImage());
  // The picture is neither vertex nor index data, so its view has no target or stride.
  const int pngView = buffer.addView(png.data(), png.size(), std::nullopt, std::nullopt);
  doc["textures"] = Json::array({{{"sampler", 0}, {"source", 0}}});
  doc["images"] =
      Json::array({{{"name", "palette"}, {"bufferView", pngView}, {"mimeType", "image/png"}}});
  // Nearest filtering keeps each face exactly its swatch's colour.
  doc["samplers"] = Json::array({{{"magFilter", kNearest},
                                  {"minFilter", kNearest},
                                  {"wrapS", kClampToEdge},
                                  {"wrapT", kClampToEdge}}});

  // Copied only now, when meshes, skin, clips and palette have all been added; an accessor or view
  // made later would be missing from the document.
  doc["accessors"] = buffer.accessors();
  doc["bufferViews"] = buffer.views();
  doc["buffers"] =
      Json::array({{{"byteLength", buffer.bytes().size()}, {"uri", bufferFileName(asset)}}});
  return {doc.dump(1) + "\n", std::string(buffer.bytes().begin(), buffer.bytes().end())};
}

bool writeGltf(const Asset& asset, const std::filesystem::path& dir,
               std::vector<std::filesystem::path>& written, std::string& error) {
  const GltfFiles files = toGltf(asset);
  const std::pair<std::string, const std::string*> outputs[] = {
      {asset.name + ".gltf", &files.gltf}, {bufferFileName(asset), &files.bin}};
  for (const auto& [name, bytes] : outputs) {
    const std::filesystem::path file = dir / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot open " + file.string() + " for writing";
      return false;
    }
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Flushing here brings out a failure such as a full disk while it can still be reported.
    if (!out.flush()) {
      error = "cannot write " + file.string();
      return false;
    }
    // A file is listed once its bytes are flushed, so if the second fails the first stays on disk
    // and in the list.
    written.push_back(file);
  }
  return true;
}

}  // namespace dc::art
