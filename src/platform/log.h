// The debug log: one line of text at a time, to stderr and the trace.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dc {

class Trace;

class Log {
 public:
  explicit Log(Trace& trace) : trace_(trace) {}
  void line(std::string_view text);
  // Off in tests and headless runs that only want the trace.
  void setEcho(bool echo) { echo_ = echo; }

 private:
  Trace& trace_;
  bool echo_ = true;
};

}  // namespace dc
