/*
 * Wraps the dynamic loader: open comes first, then the lookups by name, then complete, which
 * reports the first name not found.
 */
#include "platform/base/shared_library.h"

#include <dlfcn.h>

namespace dc {

bool SharedLibrary::open(const char* file, const char* what, std::string* error) {
  file_ = file;
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (handle_) return true;
  const char* why = dlerror();
  if (error) *error = std::string(what) + " could not be loaded (" + (why ? why : file) + ")";
  return false;
}

void* SharedLibrary::symbol(const char* name) const {
  // Some loaders take a null handle as a search of the whole program, hence the check.
  return handle_ ? dlsym(handle_, name) : nullptr;
}

bool SharedLibrary::complete(std::string* error) const {
  if (missing_.empty()) return true;
  if (error) *error = file_ + " has no " + missing_;
  return false;
}

}  // namespace dc
