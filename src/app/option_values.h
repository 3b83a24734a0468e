// The kinds of value a command-line option takes: what it is called in the
// help ("S"), what it must be ("a time >= 0") and how its text is read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/math.h"

namespace dc {

template <class T>
struct Value {
  std::string placeholder;  // "S", "FILE", "WxH"
  std::string what;         // "a time >= 0": said in every error about the option
  // The value, or empty when the text is not one.
  std::function<std::optional<T>(const std::string&)> read;
};

// A whole decimal number, or a finite real one, that fills the whole text.
bool toInt64(const std::string& s, int64_t& out);
bool toDouble(const std::string& s, double& out);

// Any text, the empty one too.
Value<std::string> text(std::string placeholder, std::string what);
// A text that is not empty.
Value<std::string> word(std::string placeholder, std::string what);
// A file name ("FILE") or a folder ("DIR"), not empty.
Value<std::filesystem::path> file(std::string what = "a file name");
Value<std::filesystem::path> folder(std::string what = "a folder");
// A whole number from `min` to `max`.
Value<int64_t> whole(std::string placeholder, int64_t min, int64_t max, std::string what);
// A whole number >= 0.
Value<int64_t> count(std::string placeholder);
// A number of seconds for which `ok` holds.
Value<double> seconds(std::string placeholder, std::string what, bool (*ok)(double));
// Width and height in pixels, "WxH", each 1 to 16384.
Value<Vec2> pixelSize();

}  // namespace dc
