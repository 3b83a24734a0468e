// A short swell of a counter each time the number its label shows rises: the
// coin counter, icon and all, as a coin lands. It watches the TextLabel on
// its own object, so whatever writes the number needs to know nothing of it.
//
// Visual only: it scales its object and nothing else, writes no trace line,
// and runs on unscaled time, so a slowed moment of play swells as long as
// any other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class CountPulse : public Component {
 public:
  float peakScale = 1.25f;  // the object's scale at the top of a swell, over its own
  float duration = 0.25f;   // seconds of one swell, up and back

  static void declareFields(FieldList<CountPulse>& f);
  // Refuses a peak or duration that is not above 0.
  std::string validateFields() const;

  void update() override;

 private:
  std::optional<int64_t> shown_;  // the number last read from the label
  float elapsed_ = 0;
  bool swelling_ = false;
  Vec3 rest_{1};  // the object's scale when the swell began
};

// The number a counter's text shows: its digits read in order (so any digit
// grouping reads right), negative after a leading '-'; none without a digit.
std::optional<int64_t> shownNumber(const std::string& text);

}  // namespace dc
