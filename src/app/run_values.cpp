/*
 * Builds the readers for the option values that scene commands share, pairing a placeholder and a
 * description with a range or check.
 */
#include "app/run_values.h"

#include <cstdint>
#include <optional>

namespace dc {

Value<std::string> sceneArgument() {
  return text("N|FILE", "a build index or a scene file");
}

Value<int64_t> buildIndex() {
  return whole("N", 0, 1000, "a build index, 0 to 1000");
}

Value<double> runTime() {
  return seconds("S", "a time >= 0", [](double s) { return s >= 0; });
}

Value<double> frameTime() {
  // Zero is refused because the clock would not advance, so a run measured in seconds would not
  // end.
  return seconds("S", "a time in (0, 1]", [](double s) { return s > 0 && s <= 1; });
}

Value<int64_t> randomSeed() {
  return whole("N", 0, INT64_MAX, "a whole number >= 0");
}

Value<std::pair<std::string, int32_t>> settingValue() {
  return {"KEY=VALUE", "a settings key and a 32-bit whole number",
          [](const std::string& s) -> std::optional<std::pair<std::string, int32_t>> {
            // The first '=' splits: "Sound=0" gives "Sound" and 0, while "A=B=3" fails because
            // "B=3" is no number.
            const size_t eq = s.find('=');
            int64_t n;
            if (eq == std::string::npos || eq == 0 || !toInt64(s.substr(eq + 1), n) ||
                n < INT32_MIN || n > INT32_MAX)
              return std::nullopt;
            return std::pair(s.substr(0, eq), int32_t(n));
          }};
}

}  // namespace dc
