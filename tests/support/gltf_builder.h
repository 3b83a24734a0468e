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

  GltfBuilder();

  // Float accessor of `type` ("SCALAR", "VEC2", "VEC3", "VEC4", "MAT4").
  int floats(const std::vector<float>& values, const char* type);
  // Unsigned-short accessor (indices as SCALAR, joints as VEC4).
  int shorts(const std::vector<uint16_t>& values, const char* type);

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
  int clip(const std::string& name, const std::vector<Channel>& channels);

  std::string text() const;

 private:
  static int widthOf(const std::string& type);
  json view(const void* bytes, size_t size, int componentType, size_t count, const char* type);
  int add(const char* list, json value);
  std::vector<int> roots() const;
  std::string base64() const;

  json doc_;
  std::vector<uint8_t> data_;
};

// A .glb of `json` and, when `bin` is not empty, a BIN chunk; chunks are
// padded to 4 bytes as glTF asks (JSON with spaces, BIN with zeros).
// `binLength` overrides the BIN chunk's stated length (hostile files).
std::string glbBytes(std::string json, std::vector<uint8_t> bin = {}, int64_t binLength = -1);

}  // namespace dc::test
