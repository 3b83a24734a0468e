#include "app/option_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace dc {

// The empty text needs its own test: strtoll would stop at once on the terminator and pass it off
// as 0. errno is cleared first because strtoll sets it on overflow but does not reset it. "12x"
// fails as the end pointer stops at the x. On failure out is left untouched.
bool toInt64(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// "inf" and "nan" parse without an error, hence the finite check; callers can then compare ranges
// without thinking of NaN.
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

Value<std::string> text(std::string placeholder, std::string what) {
  return {std::move(placeholder), std::move(what),
          [](const std::string& s) -> std::optional<std::string> { return s; }};
}

Value<std::string> word(std::string placeholder, std::string what) {
  return {std::move(placeholder), std::move(what),
          [](const std::string& s) -> std::optional<std::string> {
            if (s.empty()) return std::nullopt;
            return s;
          }};
}

namespace {

Value<std::filesystem::path> path(std::string placeholder, std::string what) {
  return {std::move(placeholder), std::move(what),
          [](const std::string& s) -> std::optional<std::filesystem::path> {
            if (s.empty()) return std::nullopt;
            return std::filesystem::path(s);
          }};
}

}  // namespace

Value<std::filesystem::path> file(std::string what) {
  return path("FILE", std::move(what));
}

Value<std::filesystem::path> folder(std::string what) {
  return path("DIR", std::move(what));
}

// Both bounds are inclusive and are captured by value, so the reader outlives this call.
Value<int64_t> whole(std::string placeholder, int64_t min, int64_t max, std::string what) {
  return {std::move(placeholder), std::move(what),
          [min, max](const std::string& s) -> std::optional<int64_t> {
            int64_t v = 0;
            if (!toInt64(s, v) || v < min || v > max) return std::nullopt;
            return v;
          }};
}

Value<int64_t> count(std::string placeholder) {
  return whole(std::move(placeholder), 0, INT64_MAX, "a count >= 0");
}

// The predicate is asked only about numbers that parsed and are finite.
Value<double> seconds(std::string placeholder, std::string what, bool (*ok)(double)) {
  return {std::move(placeholder), std::move(what),
          [ok](const std::string& s) -> std::optional<double> {
            double v = 0;
            if (!toDouble(s, v) || !ok(v)) return std::nullopt;
            return v;
          }};
}

Value<Vec2> pixelSize() {
  return {
      "WxH", "a width and a height in pixels, 1 to 16384 each",
      [](const std::string& s) -> std::optional<Vec2> {
        // Splits at the first x: "1080x1920" gives 1080 and 1920. "1x2x3" is refused because "2x3"
        // is not a whole number, and "x720" because its left side is empty.
        const size_t x = s.find('x');
        int64_t w, h;
        if (x == std::string::npos || !toInt64(s.substr(0, x), w) || !toInt64(s.substr(x + 1), h))
          return std::nullopt;
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return std::nullopt;
        return Vec2(float(w), float(h));
      }};
}

}  // namespace dc
