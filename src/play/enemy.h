// An enemy's cut state and its parts, on the enemy's contact collider object
// or an ancestor of it. The hero's contact handler marks it, plays its
// sword's "Cut" and then removes this component.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class TextLabel;
class TweenPreset;

class Enemy : public Component {
 public:
  bool collided = false;
  Ref<TweenPreset> sword;  // "Cut"
  Ref<TextLabel> levelText;
  std::string Level;  // the label's text

  static void declareFields(FieldList<Enemy>& f);

  void start() override;
};

}  // namespace dc
