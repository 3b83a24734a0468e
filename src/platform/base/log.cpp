/*
 * Both kinds of line end in the trace; the printed length is explicit because a string_view need
 * not be null-terminated.
 */
#include "platform/base/log.h"

#include <cstdio>

#include "platform/base/trace.h"

namespace dc {

void Log::line(std::string_view text) {
  if (echo_) std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
  trace_.log(text);
}

void Log::warning(std::string_view text) {
  if (warningSink_)
    warningSink_(text);
  else
    std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
  trace_.log(text);
}

}  // namespace dc
