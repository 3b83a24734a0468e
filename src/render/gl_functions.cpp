/*
 * Fills the table of GL functions from libepoxy once, on first use. A failed attempt is kept too,
 * so later calls do not try again and functions() aborts with the stored problem.
 */
#include "render/gl_functions.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/shared_library.h"

namespace dc::gl {

namespace {

// epoxy's variables, not functions: each holds the function to call.
void bindAll(SharedLibrary& library, Functions& f) {
// The list's name is joined onto the symbol: Clear binds f.Clear to epoxy_glClear.
#define DASHCUT_GL_BIND(type, name) library.bind(f.name, "epoxy_gl" #name);
  DASHCUT_GL_FUNCTIONS(DASHCUT_GL_BIND)
#undef DASHCUT_GL_BIND
}

const LoadedTable<Functions>& loaded() {
  static const LoadedTable<Functions> once =
      loadTable<Functions>("libepoxy.so.0", "libepoxy", bindAll);
  return once;
}
}  // namespace

bool loadFunctions(std::string* error) {
  return loaded().get(error) != nullptr;
}

const Functions& functions() {
  const LoadedTable<Functions>& l = loaded();
  if (!l.functions) {
    std::fprintf(stderr, "dashcut: OpenGL called without its functions: %s\n", l.problem.c_str());
    std::abort();
  }
  return *l.functions;
}

}  // namespace dc::gl
