// The debug log: one line of text at a time, to stderr and the trace.
//
// Two kinds of line. An ordinary line is the game's own chatter ("Hit",
// "Reached"), echoed on stderr only while echo is on. A warning is about the
// player's data (a settings file that cannot be read, a change or an event
// that could not be stored): it reaches stderr under every command, echo or
// not, since the player loses something when nobody sees it. Both reach the
// trace alike, as a `log` line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dc {

class Trace;

class Log {
 public:
  explicit Log(Trace& trace) : trace_(trace) {}
  void line(std::string_view text);
  void warning(std::string_view text);
  // Off in tests and headless runs that only want the trace; warnings are
  // still shown.
  void setEcho(bool echo) { echo_ = echo; }
  // Where warnings are shown instead of stderr (a command that draws on
  // stderr wipes its line first); empty: stderr.
  void setWarningSink(std::function<void(std::string_view)> sink) {
    warningSink_ = std::move(sink);
  }

 private:
  Trace& trace_;
  bool echo_ = true;
  std::function<void(std::string_view)> warningSink_;
};

}  // namespace dc
