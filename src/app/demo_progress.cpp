/*
 * Redraws one terminal line in place, using the text last shown both to skip identical redraws and
 * to know whether there is anything to wipe.
 */
#include "app/demo_progress.h"

#include <unistd.h>

#include <algorithm>

namespace dc {

namespace {

constexpr int kCells = 30;

}  // namespace

ProgressBar::ProgressBar(std::FILE* out) : out_(out), enabled_(isatty(fileno(out)) == 1) {}

ProgressBar::~ProgressBar() {
  clear();
}

void ProgressBar::draw(int level, double fraction, double seconds) {
  if (!enabled_) return;
  // The cast drops the fraction, so 0.55 fills 16 of the 30 cells. The clamp keeps both string
  // lengths below from going negative.
  const int filled = int(std::clamp(fraction, 0.0, 1.0) * kCells);
  char text[120];
  std::snprintf(text, sizeof text, "level %d [%s%s] %5.1f s", level,
                std::string(size_t(filled), '#').c_str(),
                std::string(size_t(kCells - filled), '.').c_str(), seconds);
  // Frames come far faster than a terminal wants them: only a change is drawn.
  if (shown_ == text) return;
  shown_ = text;
  std::fprintf(out_, "\r\033[K%s", text);
  std::fflush(out_);
}

void ProgressBar::clear() {
  if (!enabled_ || shown_.empty()) return;
  std::fputs("\r\033[K", out_);
  std::fflush(out_);
  shown_.clear();
}

}  // namespace dc
