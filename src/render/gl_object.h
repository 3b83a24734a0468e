// Small owners of GL object names: each deletes its object when it goes, and
// moves but never copies, so no GL object leaks or is deleted twice.
#pragma once

#include <utility>

#include "render/gl.h"

namespace dc::gl {

// Kind supplies a static destroy(), and a create() if make() is used: a template's member is
// compiled only when called. An id of 0 means empty.
template <class Kind>
class Object {
 public:
  Object() = default;
  // Takes over the name: nothing else may delete it afterwards.
  explicit Object(GLuint id) : id_(id) {}
  ~Object() { reset(); }
  // The source is left at 0, so its destructor has nothing to delete.
  Object(Object&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  Object& operator=(Object&& o) noexcept {
    // Without this check a self-move would delete the object it is meant to keep.
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  // Skipping 0 lets an empty or moved-from Object go without a context or loaded functions; one
  // that holds a name needs its context current.
  void reset() {
    if (id_) Kind::destroy(id_);
    id_ = 0;
  }
  // A fresh object of this kind (a context must be current).
  static Object make() { return Object(Kind::create()); }

 private:
  GLuint id_ = 0;
};

struct BufferKind {
  static GLuint create() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return id;
  }
  static void destroy(GLuint id) { glDeleteBuffers(1, &id); }
};
struct VertexArrayKind {
  static GLuint create() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return id;
  }
  static void destroy(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct TextureKind {
  static GLuint create() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return id;
  }
  static void destroy(GLuint id) { glDeleteTextures(1, &id); }
};
struct FramebufferKind {
  static GLuint create() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return id;
  }
  static void destroy(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct RenderbufferKind {
  static GLuint create() {
    GLuint id = 0;
    glGenRenderbuffers(1, &id);
    return id;
  }
  static void destroy(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
struct ProgramKind {
  // Returns 0 on failure, which leaves the Object false when tested.
  static GLuint create() { return glCreateProgram(); }
  static void destroy(GLuint id) { glDeleteProgram(id); }
};
// Has no create(), because glCreateShader needs the shader's stage: a Shader is built from an
// existing id, and Shader::make() does not compile.
struct ShaderKind {
  static void destroy(GLuint id) { glDeleteShader(id); }
};

using Buffer = Object<BufferKind>;
using VertexArray = Object<VertexArrayKind>;
using Texture = Object<TextureKind>;
using Framebuffer = Object<FramebufferKind>;
using Renderbuffer = Object<RenderbufferKind>;
using Program = Object<ProgramKind>;
using Shader = Object<ShaderKind>;

}  // namespace dc::gl
