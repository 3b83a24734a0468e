// A library opened while the program runs and the functions taken from it by
// name: what only one command needs (a window, a sound card) then costs the
// others nothing at start.
#pragma once

#include <optional>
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

// A library's table of functions (a struct of function pointers), loaded
// once: the table, or why there is none.
template <typename Table>
struct LoadedTable {
  std::optional<Table> functions;
  std::string problem;

  // The table, or null with `problem` in `error`.
  const Table* get(std::string* error) const {
    if (!functions && error) *error = problem;
    return functions ? &*functions : nullptr;
  }
};

// Opens `file` and fills a table with `bindAll(library, table)`; the table
// is kept only when every function was found.
template <typename Table, typename BindAll>
LoadedTable<Table> loadTable(const char* file, const char* what, BindAll bindAll) {
  SharedLibrary library;
  LoadedTable<Table> out;
  if (!library.open(file, what, &out.problem)) return out;
  Table table{};
  bindAll(library, table);
  if (library.complete(&out.problem)) out.functions = table;
  return out;
}

}  // namespace dc
