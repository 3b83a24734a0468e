// The demo's progress bar: one line redrawn in place while a level plays.
// Drawn only on a terminal, so a log or a CI run gets the level lines alone.
#pragma once

#include <cstdio>
#include <string>

namespace dc {

class ProgressBar {
 public:
  // Draws on `out` only when it is a terminal.
  explicit ProgressBar(std::FILE* out);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool enabled() const { return enabled_; }
  // `fraction` is held in [0, 1]; `seconds` is the level's time so far.
  void draw(int level, double fraction, double seconds);
  // Wipes the bar, so the next line starts on a clean line.
  void clear();

 private:
  std::FILE* out_;
  bool enabled_;
  std::string shown_;  // what the line holds now; empty when wiped
};

}  // namespace dc
