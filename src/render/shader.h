// GLSL programs built from the game's shader files (assets/shaders).
//
// Every shader is written as GLSL ES 3.00, so the web build uses the same
// files; on a desktop GL context the version line is rewritten to 330 core
// at load. A shader that fails reports its file name and the driver's log.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "render/gl_object.h"

namespace dc::gl {

// True when the current context is OpenGL ES (the version line stays).
bool contextIsEs();

// The source as the current context wants it, with `defines` (lines such as
// "#define VERTEX_COLOR 1\n") right after the version line.
std::string adaptSource(std::string_view source, bool es, std::string_view defines = {});

class ShaderProgram {
 public:
  ShaderProgram() = default;
  // Compiles and links; `vertexName` and `fragmentName` name the sources in
  // messages. Empty, with "shader NAME: LOG" in `error`, on a failure.
  static std::optional<ShaderProgram> build(std::string_view vertexName,
                                            std::string_view vertexSource,
                                            std::string_view fragmentName,
                                            std::string_view fragmentSource, std::string* error,
                                            std::string_view defines = {});
  // Reads both stages from files in `dir`.
  static std::optional<ShaderProgram> load(const std::filesystem::path& dir,
                                           std::string_view vertexFile,
                                           std::string_view fragmentFile, std::string* error,
                                           std::string_view defines = {});

  GLuint id() const { return program_.id(); }
  explicit operator bool() const { return bool(program_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(program_.id(), name); }
  const std::string& name() const { return name_; }

 private:
  Program program_;
  std::string name_;
};

}  // namespace dc::gl
