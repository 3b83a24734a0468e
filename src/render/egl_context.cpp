/*
 * Makes an OpenGL 3.3 core context that needs no window, through Mesa's surfaceless EGL platform.
 * Creation is a chain in which each step needs the one before: library, function tables, display,
 * API, config, context, then making it current. A step that fails ends it with a null result. The
 * EGL functions sit in one table, loaded once per process and shared by creation, makeCurrent and
 * the destructor. Once the display is initialised the half-built object owns it, so the destructor
 * also cleans up after a creation that stops midway.
 */
#include "render/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>

#include <cstring>
#include <optional>

#include "platform/base/shared_library.h"
#include "render/gl.h"

namespace dc::gl {

namespace {

// EGL through libepoxy too, opened with the GL functions' library: each slot
// is epoxy's variable holding the function to call.
struct Egl {
  // A pointer to epoxy's pointer, hence the (*e.X)(...) calls: epoxy rewrites its variable when it
  // resolves the function, and a copied value would miss that.
  PFNEGLQUERYSTRINGPROC* QueryString;
  PFNEGLGETPLATFORMDISPLAYEXTPROC* GetPlatformDisplayEXT;
  PFNEGLINITIALIZEPROC* Initialize;
  PFNEGLBINDAPIPROC* BindAPI;
  PFNEGLCHOOSECONFIGPROC* ChooseConfig;
  PFNEGLCREATECONTEXTPROC* CreateContext;
  PFNEGLMAKECURRENTPROC* MakeCurrent;
  PFNEGLDESTROYCONTEXTPROC* DestroyContext;
  PFNEGLTERMINATEPROC* Terminate;
};

LoadedTable<Egl> loadEgl() {
  return loadTable<Egl>("libepoxy.so.0", "libepoxy", [](SharedLibrary& library, Egl& e) {
    library.bind(e.QueryString, "epoxy_eglQueryString");
    library.bind(e.GetPlatformDisplayEXT, "epoxy_eglGetPlatformDisplayEXT");
    library.bind(e.Initialize, "epoxy_eglInitialize");
    library.bind(e.BindAPI, "epoxy_eglBindAPI");
    library.bind(e.ChooseConfig, "epoxy_eglChooseConfig");
    library.bind(e.CreateContext, "epoxy_eglCreateContext");
    library.bind(e.MakeCurrent, "epoxy_eglMakeCurrent");
    library.bind(e.DestroyContext, "epoxy_eglDestroyContext");
    library.bind(e.Terminate, "epoxy_eglTerminate");
  });
}

// One load per process whatever its outcome, as the GL functions'.
const Egl* egl(std::string* error) {
  static const LoadedTable<Egl> once = loadEgl();
  return once.get(error);
}

// Matches whole space-separated names only. Looking for "EGL_KHR_image" in "EGL_KHR_image_base
// EGL_KHR_image", the first hit is followed by '_' and is passed over; the second ends the string
// and counts.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// libepoxy aborts the process when it cannot open libEGL; asking the loader
// first turns a machine without Mesa into a plain error.
bool eglLibraryPresent() {
  void* lib = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return false;
  dlclose(lib);
  return true;
}

}  // namespace

// `error` must not be null: the failures below write through it unchecked.
std::unique_ptr<EglContext> EglContext::create(std::string* error) {
  if (!eglLibraryPresent()) {
    *error = "no EGL library (libEGL.so.1) on this machine";
    return nullptr;
  }
  const Egl* api = egl(error);
  if (!api || !loadFunctions(error)) return nullptr;
  const Egl& e = *api;
  // Client extensions are asked for without a display, before one exists. An EGL that cannot
  // answer returns null, which hasExtension takes as absent.
  const char* clientExtensions = (*e.QueryString)(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    *error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  EGLDisplay display =
      (*e.GetPlatformDisplayEXT)(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !(*e.Initialize)(display, &major, &minor)) {
    *error = "EGL surfaceless display could not be initialised";
    return nullptr;
  }
  auto context = std::unique_ptr<EglContext>(new EglContext);
  context->display_ = display;
  // EGL starts out bound to OpenGL ES, and eglCreateContext makes a context for the bound API, so
  // this comes first.
  if (!(*e.BindAPI)(EGL_OPENGL_API)) {
    *error = "EGL cannot bind the desktop OpenGL API";
    return nullptr;
  }
  // Without a pbuffer bit in the request, Mesa finds no config at all.
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Finding no match is still a successful call, with a count of 0, so both are tested.
  if (!(*e.ChooseConfig)(display, configAttributes, &config, 1, &count) || count < 1) {
    *error = "EGL offers no OpenGL config";
    return nullptr;
  }
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                      3,
                                      EGL_CONTEXT_MINOR_VERSION,
                                      3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext ctx = (*e.CreateContext)(display, config, EGL_NO_CONTEXT, contextAttributes);
  if (ctx == EGL_NO_CONTEXT) {
    *error = "EGL cannot make an OpenGL 3.3 core context";
    return nullptr;
  }
  // Stored before it is made current, so that the destructor destroys it if that fails.
  context->context_ = ctx;
  if (!(*e.MakeCurrent)(display, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
    *error = "EGL cannot make the context current without a surface";
    return nullptr;
  }
  // glGetString needs a current context, so the name can be read only now.
  if (const auto* name = glGetString(GL_RENDERER)) context->renderer_ = (const char*)name;
  return context;
}

EglContext::~EglContext() {
  if (!display_) return;
  const Egl& e = *egl(nullptr);  // loaded: the context was made through it
  (*e.MakeCurrent)(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // Released first, since EGL puts off destroying a context that is still current. It is null when
  // creation stopped before making one.
  if (context_) (*e.DestroyContext)(display_, context_);
  (*e.Terminate)(display_);
}

// Acts on the calling thread, replacing the context current there.
void EglContext::makeCurrent() {
  const Egl& e = *egl(nullptr);
  (*e.MakeCurrent)(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace dc::gl
