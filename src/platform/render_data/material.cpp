/*
 * Builds the fixed table of shaders and keeps each material's values for one of them. A material
 * holds one value per shader property, in the same order, so an index found in the shader also
 * addresses the value. Access by name goes through slot() to Shader::find, while the main texture
 * and colour use indices worked out when the table was built. Every successful write raises the
 * revision, which tells a reader that something changed.
 */
#include "platform/render_data/material.h"

namespace dc {

namespace {

ShaderProperty floatProperty(std::string name, float start) {
  return {std::move(name), PropertyKind::Float, start, {}};
}
ShaderProperty colorProperty(std::string name, Color start) {
  return {std::move(name), PropertyKind::Color, 0, start};
}
ShaderProperty textureProperty(std::string name) {
  return {std::move(name), PropertyKind::Texture, 0, {}};
}

Shader makeShader(std::string name, std::vector<ShaderProperty> properties,
                  std::string_view mainTexture, std::string_view mainColor) {
  Shader s{std::move(name), std::move(properties)};
  // Looked up only after the properties have moved into the shader, because the result is an index
  // into that list. A name that is not declared with the right kind gives -1, and the material
  // then has no main texture or colour.
  s.mainTexture = s.find(mainTexture, PropertyKind::Texture);
  s.mainColor = s.find(mainColor, PropertyKind::Color);
  return s;
}

std::vector<Shader> makeShaders() {
  const Color white{1, 1, 1, 1};
  std::vector<Shader> all;
  all.push_back(makeShader("Lumaveil/lit",
                           {colorProperty("base_color", white), textureProperty("base_texture")},
                           "base_texture", "base_color"));
  all.push_back(makeShader("Lumaveil/unlit",
                           {colorProperty("base_color", white), textureProperty("base_texture")},
                           "base_texture", "base_color"));
  // Its main texture and colour have other names than in the two shaders above, yet mainTexture()
  // and color() reach them through the stored indices.
  all.push_back(
      makeShader("Lumaveil/trail",
                 {textureProperty("main_texture"), colorProperty("color_fresnel_emission", white),
                  floatProperty("alpha", 0)},
                 "main_texture", "color_fresnel_emission"));
  return all;
}

}  // namespace

int Shader::find(std::string_view property, PropertyKind kind) const {
  // Name and kind must both match, so asking for "base_color" as a texture gives -1. This keeps
  // the typed setters from writing a value of the wrong kind.
  for (size_t i = 0; i < properties.size(); ++i)
    if (properties[i].kind == kind && properties[i].name == property) return int(i);
  return -1;
}

const std::vector<Shader>& registeredShaders() {
  // Built once and never changed: the shader set is part of the engine.
  static const std::vector<Shader> kShaders = makeShaders();
  return kShaders;
}

const Shader* findShader(std::string_view name) {
  // The returned pointer goes into the static table, so it stays valid until the program's static
  // objects are destroyed.
  for (const Shader& s : registeredShaders())
    if (s.name == name) return &s;
  return nullptr;
}

// Keeps a pointer to the shader, not a copy, so the shader must outlive the material; those from
// findShader do. The list of values is sized once here and stays parallel to the shader's
// properties.
Material::Material(const Shader& shader) : shader_(&shader), values_(shader.properties.size()) {
  for (size_t i = 0; i < values_.size(); ++i) {
    values_[i].f = shader.properties[i].startFloat;
    values_[i].c = shader.properties[i].startColor;
  }
}

int Material::slot(std::string_view property, PropertyKind kind) const {
  return shader_->find(property, kind);
}

bool Material::setFloat(std::string_view property, float value) {
  const int i = slot(property, PropertyKind::Float);
  if (i < 0) return false;
  values_[size_t(i)].f = value;
  // Raised even when the new value equals the old one; a refused write returns before this and
  // leaves it alone.
  ++revision_;
  return true;
}

bool Material::setColor(std::string_view property, Color value) {
  const int i = slot(property, PropertyKind::Color);
  if (i < 0) return false;
  values_[size_t(i)].c = value;
  ++revision_;
  return true;
}

bool Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
  const int i = slot(property, PropertyKind::Texture);
  if (i < 0) return false;
  values_[size_t(i)].t = std::move(texture);
  ++revision_;
  return true;
}

float Material::getFloat(std::string_view property) const {
  const int i = slot(property, PropertyKind::Float);
  return i < 0 ? 0.0f : values_[size_t(i)].f;
}

Color Material::getColor(std::string_view property) const {
  const int i = slot(property, PropertyKind::Color);
  // An unknown property reads as transparent black here, whereas color() falls back to a default
  // Color.
  return i < 0 ? Color{0, 0, 0, 0} : values_[size_t(i)].c;
}

std::shared_ptr<const Texture> Material::getTexture(std::string_view property) const {
  const int i = slot(property, PropertyKind::Texture);
  return i < 0 ? nullptr : values_[size_t(i)].t;
}

bool Material::hasProperty(std::string_view property) const {
  // Matches on the name alone, so a true result does not promise that a getter of a particular
  // kind will find the property.
  for (const ShaderProperty& p : shader_->properties)
    if (p.name == property) return true;
  return false;
}

std::shared_ptr<const Texture> Material::mainTexture() const {
  return shader_->mainTexture < 0 ? nullptr : values_[size_t(shader_->mainTexture)].t;
}

void Material::setMainTexture(std::shared_ptr<const Texture> texture) {
  // With no main texture the call is dropped without a revision change, and the caller is not
  // told.
  if (shader_->mainTexture < 0) return;
  values_[size_t(shader_->mainTexture)].t = std::move(texture);
  ++revision_;
}

Color Material::color() const {
  return shader_->mainColor < 0 ? Color{} : values_[size_t(shader_->mainColor)].c;
}

void Material::setColor(Color value) {
  if (shader_->mainColor < 0) return;
  values_[size_t(shader_->mainColor)].c = value;
  ++revision_;
}

}  // namespace dc
