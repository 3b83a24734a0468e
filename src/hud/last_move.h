// The last move's warning: when one move is left, the move counter turns to
// `warningColor` (and stays so) and a "LAST MOVE" banner shows for
// `duration` seconds.
//
// It watches the hero's moves left, so the tap handler needs to know nothing
// of it. Visual only: it writes no trace line and times the banner on
// unscaled time, so a slowed moment of play shows it as long as any other.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
class TextLabel;

class LastMoveWarning : public Component {
 public:
  Ref<TextLabel> counter;
  Ref<GameObject> banner;  // hidden but while it shows
  Color warningColor{1, 0.3f, 0.2f, 1};
  float duration = 1.2f;  // seconds the banner shows

  static void declareFields(FieldList<LastMoveWarning>& f);
  std::string validateFields() const;

  void start() override;
  void update() override;

  bool showing() const { return showing_; }

 private:
  int32_t seen_ = -1;  // moves left when last read
  Color normal_{};
  bool showing_ = false;
  float elapsed_ = 0;
};

}  // namespace dc
