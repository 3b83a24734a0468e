#include "app/run_values.h"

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
  return seconds("S", "a time in (0, 1]", [](double s) { return s > 0 && s <= 1; });
}

Value<int64_t> randomSeed() {
  return whole("N", 0, INT64_MAX, "a whole number >= 0");
}

}  // namespace dc
