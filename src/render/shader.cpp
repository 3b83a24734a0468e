/*
 * Turns shader text into a linked program in a chain: load reads two files and hands them to
 * build, which compiles each stage from its adapted source and then links. The first step that
 * fails writes its message to the caller's string and returns an empty optional, so the later
 * steps do not run. build needs a current GL context, and the error pointer must be valid, since
 * it is written through without a test.
 */
#include "render/shader.h"

#include <fstream>
#include <sstream>

namespace dc::gl {

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the closing null, and 0 means there is no log; the buffer then still has
  // one byte to write to.
  std::string log(size_t(length > 0 ? length : 1), '\0');
  GLsizei written = 0;
  if (program)
    glGetProgramInfoLog(object, GLsizei(log.size()), &written, log.data());
  else
    glGetShaderInfoLog(object, GLsizei(log.size()), &written, log.data());
  // The count in written leaves out the closing null, so this cuts the buffer to the text GL gave.
  log.resize(size_t(written));
  while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
  return log;
}

std::optional<Shader> compile(GLenum stage, std::string_view name, std::string_view source,
                              std::string_view defines, std::string* error) {
  const std::string text = adaptSource(source, contextIsEs(), defines);
  Shader shader(glCreateShader(stage));
  const char* data = text.c_str();
  const GLint length = GLint(text.size());
  glShaderSource(shader.id(), 1, &data, &length);
  glCompileShader(shader.id());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *error = "shader " + std::string(name) + " failed to compile:\n" + infoLog(shader.id(), false);
    return std::nullopt;
  }
  return shader;
}

// An empty file counts as read and gives an empty string; a file that cannot be opened returns
// false.
bool readFile(const std::filesystem::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

bool contextIsEs() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::string_view(version).starts_with("OpenGL ES");
}

std::string adaptSource(std::string_view source, bool es, std::string_view defines) {
  std::string text(source);
  const std::string_view esVersion = "#version 300 es";
  const size_t at = text.find(esVersion);
  if (at == std::string::npos) return std::string(defines) + text;
  // GLSL 3.30 reads precision qualifiers and otherwise takes ES 3.00 as it is.
  if (!es) text.replace(at, esVersion.size(), "#version 330 core");
  // Searched after the swap, which moves the line end: "#version 300 es" has 15 characters and its
  // replacement 17, so a newline at 15 is now at 17 and the defines go in at 18. GLSL wants the
  // version line before any other directive, so they cannot go in front of it.
  const size_t lineEnd = text.find('\n', at);
  if (!defines.empty())
    text.insert(lineEnd == std::string::npos ? text.size() : lineEnd + 1, defines);
  return text;
}

std::optional<ShaderProgram> ShaderProgram::build(std::string_view vertexName,
                                                  std::string_view vertexSource,
                                                  std::string_view fragmentName,
                                                  std::string_view fragmentSource,
                                                  std::string* error, std::string_view defines) {
  auto vertex = compile(GL_VERTEX_SHADER, vertexName, vertexSource, defines, error);
  if (!vertex) return std::nullopt;
  auto fragment = compile(GL_FRAGMENT_SHADER, fragmentName, fragmentSource, defines, error);
  if (!fragment) return std::nullopt;
  ShaderProgram result;
  result.name_ = std::string(vertexName) + " + " + std::string(fragmentName);
  result.program_ = Program::make();
  const GLuint id = result.program_.id();
  glAttachShader(id, vertex->id());
  glAttachShader(id, fragment->id());
  glLinkProgram(id);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  // Detached whether or not the link worked: GL keeps a deleted shader alive while it is attached
  // to a program, and a linked program no longer needs its shaders.
  glDetachShader(id, vertex->id());
  glDetachShader(id, fragment->id());
  if (!ok) {
    *error = "program " + result.name_ + " failed to link:\n" + infoLog(id, true);
    return std::nullopt;
  }
  return result;
}

std::optional<ShaderProgram> ShaderProgram::load(const std::filesystem::path& dir,
                                                 std::string_view vertexFile,
                                                 std::string_view fragmentFile, std::string* error,
                                                 std::string_view defines) {
  std::string vertex, fragment;
  if (!readFile(dir / vertexFile, vertex)) {
    *error = "shader " + std::string(vertexFile) + " not found in " + dir.string();
    return std::nullopt;
  }
  if (!readFile(dir / fragmentFile, fragment)) {
    *error = "shader " + std::string(fragmentFile) + " not found in " + dir.string();
    return std::nullopt;
  }
  return build(vertexFile, vertex, fragmentFile, fragment, error, defines);
}

}  // namespace dc::gl
