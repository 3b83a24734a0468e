// Materials, textures and the registry of the game's shaders.
//
// [SECTION] Texture — an image as its file holds it; the renderer decodes it
// [SECTION] Shader  — a named set of typed properties with starting values
// [SECTION] Material — one shader's property values
//
// The shaders are a fixed set known to the engine and the renderer alike:
//   "Lumaveil/lit"   base_color (colour, white), base_texture (texture):
//                    lit, flat-shaded art; what glTF materials load as;
//   "Lumaveil/unlit" base_color (colour, white), base_texture (texture):
//                    glTF materials marked unlit, effects;
//   "Lumaveil/trail" main_texture (texture), color_fresnel_emission (colour,
//                    white), alpha (float, 0): the afterimage copies. Alpha
//                    starts at 0 so a copy drawn before its first fade is
//                    invisible, not opaque.
// A shader's "main" texture and colour are the properties that the plain
// `mainTexture()` and `color()` calls read, whatever their names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace dc {

// [SECTION] Texture
struct Texture {
  std::string name;
  // The image file it came from (relative to its model), empty when embedded.
  std::string uri;
  std::string mimeType;          // "image/png", "image/jpeg"
  std::vector<uint8_t> encoded;  // the file's bytes, not decoded
  bool nearest = false;          // magnified without smoothing (pixel palettes)
  bool repeat = true;            // wraps outside [0, 1]; false clamps
};

// [SECTION] Shader
enum class PropertyKind { Float, Color, Texture };

struct ShaderProperty {
  std::string name;
  PropertyKind kind = PropertyKind::Float;
  float startFloat = 0;
  Color startColor{};
};

struct Shader {
  std::string name;
  std::vector<ShaderProperty> properties;
  int mainTexture = -1;  // index in `properties`, or -1
  int mainColor = -1;

  // Index of the property with that name and kind, or -1.
  int find(std::string_view property, PropertyKind kind) const;
};

// The shader registered under `name`, or null (Shader.Find).
const Shader* findShader(std::string_view name);
// Every registered shader, so the renderer can check it has a program for each.
const std::vector<Shader>& registeredShaders();

// [SECTION] Material
// Values start at the shader's starting values; textures start empty. A
// property the shader does not declare (or of another kind) is not stored:
// the setter returns false and the getter the kind's zero value.
class Material {
 public:
  explicit Material(const Shader& shader);

  const Shader& shader() const { return *shader_; }
  std::string name;

  bool setFloat(std::string_view property, float value);
  bool setColor(std::string_view property, Color value);
  bool setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
  float getFloat(std::string_view property) const;
  Color getColor(std::string_view property) const;
  std::shared_ptr<const Texture> getTexture(std::string_view property) const;
  bool hasProperty(std::string_view property) const;

  // The shader's main texture and colour (null and white when it has none).
  std::shared_ptr<const Texture> mainTexture() const;
  void setMainTexture(std::shared_ptr<const Texture> texture);
  Color color() const;
  void setColor(Color value);

  // By index in the shader's properties, for the renderer.
  float floatAt(size_t i) const { return values_[i].f; }
  Color colorAt(size_t i) const { return values_[i].c; }
  const std::shared_ptr<const Texture>& textureAt(size_t i) const { return values_[i].t; }

  // Bumped on every change, so the renderer re-reads only what changed.
  uint64_t revision() const { return revision_; }

 private:
  struct Value {
    float f = 0;
    Color c{};
    std::shared_ptr<const Texture> t;
  };
  int slot(std::string_view property, PropertyKind kind) const;

  const Shader* shader_;
  std::vector<Value> values_;
  uint64_t revision_ = 0;
};

}  // namespace dc
