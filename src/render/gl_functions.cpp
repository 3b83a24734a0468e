#include "render/gl_functions.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/base/shared_library.h"

namespace dc::gl {

namespace {

struct Loaded {
  std::optional<Functions> functions;
  std::string problem;
};

Loaded load() {
  SharedLibrary library;
  Loaded out;
  if (!library.open("libepoxy.so.0", "libepoxy", &out.problem)) return out;
  Functions f{};
  // epoxy's variables, not functions: each holds the function to call.
#define DASHCUT_GL_BIND(type, name) library.bind(f.name, "epoxy_gl" #name);
  DASHCUT_GL_FUNCTIONS(DASHCUT_GL_BIND)
#undef DASHCUT_GL_BIND
  if (library.complete(&out.problem)) out.functions = f;
  return out;
}

const Loaded& loaded() {
  static const Loaded once = load();
  return once;
}

}  // namespace

bool loadFunctions(std::string* error) {
  const Loaded& l = loaded();
  if (!l.functions && error) *error = l.problem;
  return l.functions.has_value();
}

const Functions& functions() {
  const Loaded& l = loaded();
  if (!l.functions) {
    std::fprintf(stderr, "dashcut: OpenGL called without its functions: %s\n", l.problem.c_str());
    std::abort();
  }
  return *l.functions;
}

}  // namespace dc::gl
