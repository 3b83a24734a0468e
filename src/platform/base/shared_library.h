// A library opened while the program runs and the functions taken from it by
// name: what only one command needs (a window, a sound card) then costs the
// others nothing at start.
#pragma once

#include <string>

namespace dc {

class SharedLibrary {
 public:
  // Opens `file` and keeps it open for the life of the process, as a linked
  // library would be; false with the loader's reason in `error`. `what` names
  // the library in that line ("OpenAL").
  bool open(const char* file, const char* what, std::string* error);

  // Sets `slot` to the function `name`, or to null; the first one missing is
  // remembered for complete().
  template <typename F>
  void bind(F& slot, const char* name) {
    slot = reinterpret_cast<F>(symbol(name));
    if (!slot && missing_.empty()) missing_ = name;
  }
  // After the binds: false, naming the first function missing, when one was.
  bool complete(std::string* error) const;

 private:
  void* symbol(const char* name) const;

  void* handle_ = nullptr;
  std::string file_;
  std::string missing_;
};

}  // namespace dc
