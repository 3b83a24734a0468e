// Out of line so that building and writing the documents is compiled once,
// not in every model test.
#include "support/gltf_builder.h"

#include <algorithm>

namespace dc::test {

// The lists exist from the start because roots() reads "nodes" through a const document, where a
// missing key may not be looked up.
GltfBuilder::GltfBuilder() {
  doc_["asset"] = {{"version", "2.0"}};
  for (const char* k : {"nodes", "meshes", "skins", "animations", "accessors", "bufferViews",
                        "materials", "textures", "images"})
    doc_[k] = json::array();
}

int GltfBuilder::floats(const std::vector<float>& values, const char* type) {
  const int width = widthOf(type);
  // Four bytes a float, and the count is in elements: six values as VEC3 make a count of 2.
  json a = view(values.data(), values.size() * 4, 5126, values.size() / size_t(width), type);
  if (std::string(type) == "VEC3" || std::string(type) == "SCALAR") {
    // Bounds are kept per component, i % width choosing which. glTF requires them on positions and
    // on key times.
    std::vector<float> lo(size_t(width), 1e30f), hi(size_t(width), -1e30f);
    for (size_t i = 0; i < values.size(); ++i) {
      lo[i % size_t(width)] = std::min(lo[i % size_t(width)], values[i]);
      hi[i % size_t(width)] = std::max(hi[i % size_t(width)], values[i]);
    }
    a["min"] = lo;
    a["max"] = hi;
  }
  return add("accessors", a);
}

int GltfBuilder::shorts(const std::vector<uint16_t>& values, const char* type) {
  return add("accessors", view(values.data(), values.size() * 2, 5123,
                               values.size() / size_t(widthOf(type)), type));
}

int GltfBuilder::clip(const std::string& name, const std::vector<Channel>& channels) {
  json a = {{"name", name}, {"channels", json::array()}, {"samplers", json::array()}};
  for (const Channel& c : channels) {
    const int in = floats(c.times, "SCALAR");
    const int out = floats(c.values, std::string(c.path) == "rotation" ? "VEC4" : "VEC3");
    // The size is read before the sampler is appended below, so channel k names sampler k.
    a["channels"].push_back(
        {{"sampler", a["samplers"].size()}, {"target", {{"node", c.node}, {"path", c.path}}}});
    a["samplers"].push_back({{"input", in}, {"output", out}, {"interpolation", c.interpolation}});
  }
  return animation(std::move(a));
}

std::string GltfBuilder::text() const {
  // Works on a copy, so the builder can be extended and written again.
  json d = doc_;
  d["buffers"] = json::array({{{"byteLength", data_.size()},
                               {"uri", "data:application/octet-stream;base64," + base64()}}});
  d["scenes"] = json::array({{{"nodes", roots()}}});
  d["scene"] = 0;
  // glTF wants at least one entry in a list that is present, so these go when unused.
  for (const char* k : {"skins", "animations", "materials", "textures", "images"})
    if (d[k].empty()) d.erase(k);
  return d.dump();
}

int GltfBuilder::widthOf(const std::string& type) {
  if (type == "SCALAR") return 1;
  if (type == "VEC2") return 2;
  if (type == "VEC3") return 3;
  if (type == "VEC4") return 4;
  // Every other name counts as a MAT4.
  return 16;
}

// Pads before appending, so each view starts on a multiple of 4: after three shorts (6 bytes) the
// next starts at 8. The padding belongs to no view's byteLength.
GltfBuilder::json GltfBuilder::view(const void* bytes, size_t size, int componentType, size_t count,
                                    const char* type) {
  while (data_.size() % 4) data_.push_back(0);
  const size_t offset = data_.size();
  data_.resize(offset + size);
  std::memcpy(data_.data() + offset, bytes, size);
  const int v = add("bufferViews", {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
  return {{"bufferView", v}, {"componentType", componentType}, {"count", count}, {"type", type}};
}

int GltfBuilder::add(const char* list, json value) {
  doc_[list].push_back(std::move(value));
  return int(doc_[list].size()) - 1;
}

// Nodes list only their children, so the roots are those no list mentions.
std::vector<int> GltfBuilder::roots() const {
  std::vector<bool> child(doc_["nodes"].size(), false);
  for (const json& n : doc_["nodes"])
    if (n.contains("children"))
      for (const json& c : n["children"]) child[c.get<size_t>()] = true;
  std::vector<int> r;
  for (size_t i = 0; i < child.size(); ++i)
    if (!child[i]) r.push_back(int(i));
  return r;
}

std::string GltfBuilder::base64() const {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < data_.size(); i += 3) {
    // Three bytes make 24 bits, written as four 6-bit letters; missing bytes count as zero and
    // their letters become "=". A lone byte 1 gives indices 0 and 16: "AQ==".
    uint32_t n = uint32_t(data_[i]) << 16;
    if (i + 1 < data_.size()) n |= uint32_t(data_[i + 1]) << 8;
    if (i + 2 < data_.size()) n |= data_[i + 2];
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < data_.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < data_.size() ? k[n & 63] : '=';
  }
  return out;
}

std::string glbBytes(std::string json, std::vector<uint8_t> bin, int64_t binLength) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::string out;
  // Copies the host's byte order, which must be little-endian to match GLB.
  auto word = [&out](uint32_t w) { out.append(reinterpret_cast<const char*>(&w), 4); };
  // File header 12, each chunk header 8: JSON padded to 8 and BIN to 4 make 12 + 8 + 8 + 8 + 4 =
  // 40.
  const size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
  out += "glTF";
  word(2);
  word(uint32_t(total));
  word(uint32_t(json.size()));
  word(0x4E4F534A);  // "JSON"
  out += json;
  if (!bin.empty()) {
    // Only the stated length changes; the total and the bytes written keep the real size.
    word(binLength >= 0 ? uint32_t(binLength) : uint32_t(bin.size()));
    word(0x004E4942);  // "BIN\0"
    out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
  }
  return out;
}

}  // namespace dc::test
