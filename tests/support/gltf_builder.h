// Writes small glTF 2.0 files for model, skinning and pose tests: one buffer
// (embedded as a data URI) that accessors append to, and plain JSON for the
// rest, so a test states its nodes, skins and keys in a few lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dc::test {

class GltfBuilder {
 public:
  using json = nlohmann::json;

  GltfBuilder() {
    doc_["asset"] = {{"version", "2.0"}};
    for (const char* k : {"nodes", "meshes", "skins", "animations", "accessors", "bufferViews",
                          "materials", "textures", "images"})
      doc_[k] = json::array();
  }

  // Float accessor of `type` ("SCALAR", "VEC2", "VEC3", "VEC4", "MAT4").
  int floats(const std::vector<float>& values, const char* type) {
    const int width = widthOf(type);
    json a = view(values.data(), values.size() * 4, 5126, values.size() / size_t(width), type);
    if (std::string(type) == "VEC3" || std::string(type) == "SCALAR") {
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
  // Unsigned-short accessor (indices as SCALAR, joints as VEC4).
  int shorts(const std::vector<uint16_t>& values, const char* type) {
    return add("accessors", view(values.data(), values.size() * 2, 5123,
                                 values.size() / size_t(widthOf(type)), type));
  }

  int node(json n) { return add("nodes", std::move(n)); }
  int mesh(json m) { return add("meshes", std::move(m)); }
  int skin(json s) { return add("skins", std::move(s)); }
  int material(json m) { return add("materials", std::move(m)); }
  int animation(json a) { return add("animations", std::move(a)); }
  json& doc() { return doc_; }

  // A clip of one channel per entry: {node, path, interpolation, times, values}.
  struct Channel {
    int node;
    const char* path;
    const char* interpolation;
    std::vector<float> times;
    std::vector<float> values;
  };
  int clip(const std::string& name, const std::vector<Channel>& channels) {
    json a = {{"name", name}, {"channels", json::array()}, {"samplers", json::array()}};
    for (const Channel& c : channels) {
      const int in = floats(c.times, "SCALAR");
      const int out = floats(c.values, std::string(c.path) == "rotation" ? "VEC4" : "VEC3");
      a["channels"].push_back(
          {{"sampler", a["samplers"].size()}, {"target", {{"node", c.node}, {"path", c.path}}}});
      a["samplers"].push_back({{"input", in}, {"output", out}, {"interpolation", c.interpolation}});
    }
    return animation(std::move(a));
  }

  std::string text() const {
    json d = doc_;
    d["buffers"] = json::array({{{"byteLength", data_.size()},
                                 {"uri", "data:application/octet-stream;base64," + base64()}}});
    d["scenes"] = json::array({{{"nodes", roots()}}});
    d["scene"] = 0;
    for (const char* k : {"skins", "animations", "materials", "textures", "images"})
      if (d[k].empty()) d.erase(k);
    return d.dump();
  }

 private:
  static int widthOf(const std::string& type) {
    if (type == "SCALAR") return 1;
    if (type == "VEC2") return 2;
    if (type == "VEC3") return 3;
    if (type == "VEC4") return 4;
    return 16;
  }
  json view(const void* bytes, size_t size, int componentType, size_t count, const char* type) {
    while (data_.size() % 4) data_.push_back(0);
    const size_t offset = data_.size();
    data_.resize(offset + size);
    std::memcpy(data_.data() + offset, bytes, size);
    const int v = add("bufferViews", {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}});
    return {{"bufferView", v}, {"componentType", componentType}, {"count", count}, {"type", type}};
  }
  int add(const char* list, json value) {
    doc_[list].push_back(std::move(value));
    return int(doc_[list].size()) - 1;
  }
  std::vector<int> roots() const {
    std::vector<bool> child(doc_["nodes"].size(), false);
    for (const json& n : doc_["nodes"])
      if (n.contains("children"))
        for (const json& c : n["children"]) child[c.get<size_t>()] = true;
    std::vector<int> r;
    for (size_t i = 0; i < child.size(); ++i)
      if (!child[i]) r.push_back(int(i));
    return r;
  }
  std::string base64() const {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data_.size(); i += 3) {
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

  json doc_;
  std::vector<uint8_t> data_;
};

// A .glb of `json` and, when `bin` is not empty, a BIN chunk; chunks are
// padded to 4 bytes as glTF asks (JSON with spaces, BIN with zeros).
// `binLength` overrides the BIN chunk's stated length (hostile files).
inline std::string glbBytes(std::string json, std::vector<uint8_t> bin = {},
                            int64_t binLength = -1) {
  while (json.size() % 4) json += ' ';
  while (bin.size() % 4) bin.push_back(0);
  std::string out;
  auto word = [&out](uint32_t w) { out.append(reinterpret_cast<const char*>(&w), 4); };
  const size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
  out += "glTF";
  word(2);
  word(uint32_t(total));
  word(uint32_t(json.size()));
  word(0x4E4F534A);  // "JSON"
  out += json;
  if (!bin.empty()) {
    word(binLength >= 0 ? uint32_t(binLength) : uint32_t(bin.size()));
    word(0x004E4942);  // "BIN\0"
    out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
  }
  return out;
}

}  // namespace dc::test
