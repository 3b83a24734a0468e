// The trace: one JSON object per line for every observable event, so a
// headless run can be read and compared. Each line starts with
//   {"frame":N,"t":<scaled time>,"rt":<unscaled time>,"kind":"<kind>", ...}
// and reals print with %.9g so traces agree across machines and builds.
// Writing is free when the trace is disabled.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/math.h"

namespace dc {

class Trace {
 public:
  // A line under construction; written when it goes out of scope.
  class Line {
   public:
    Line(Line&&) noexcept;
    ~Line();
    Line& str(std::string_view key, std::string_view value);
    Line& num(std::string_view key, double value);
    Line& integer(std::string_view key, int64_t value);
    Line& boolean(std::string_view key, bool value);
    Line& integers(std::string_view key, std::span<const int32_t> values);  // [a, b, ...]
    Line& vec3(std::string_view key, Vec3 v);
    Line& quat(std::string_view key, Quat q);  // [x, y, z, w]

   private:
    friend class Trace;
    explicit Line(Trace* trace) : trace_(trace) {}
    void key(std::string_view k);
    Trace* trace_;  // null when disabled
  };

  Trace() = default;
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // Starts writing to a file; false (and the trace stays off) when it cannot be opened.
  bool open(const std::string& path);
  // Starts collecting into memory (tests read it with `captured()`).
  void capture();
  const std::string& captured() const { return buffer_; }
  bool enabled() const { return file_ || capturing_; }
  void close();

  // The stamp of every following line.
  void setClock(int64_t frame, double t, double rt);

  Line line(std::string_view kind);

  // --- the events every layer writes
  void analytics(std::string_view status, std::string_view p1, std::string_view p2);
  void log(std::string_view text);
  void text(std::string_view object, std::string_view text);
  void active(std::string_view object, bool active);
  void settings(std::string_view key, int32_t value);
  void timescale(double value, double step);
  void scene(int index);
  void trigger(std::string_view object, std::string_view name);
  void flag(std::string_view object, std::string_view name, bool value);
  void preset(std::string_view object, std::string_view id);

  // Appends `value` to `out` as a JSON string literal.
  static void appendQuoted(std::string& out, std::string_view value);
  // %.9g, with non-finite values written as null.
  static void appendReal(std::string& out, double value);

 private:
  void finish();
  std::FILE* file_ = nullptr;
  bool capturing_ = false;
  std::string buffer_;   // captured lines
  std::string pending_;  // the line being built
  int64_t frame_ = 0;
  double t_ = 0, rt_ = 0;
};

}  // namespace dc
