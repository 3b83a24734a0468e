// The loader scene's only component: opens the level scene started last
// ("CurrentLevel"), or the first level on a first launch.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

class LoadLevel : public Component {
 public:
  static void declareFields(FieldList<LoadLevel>&) {}

  void start() override;
};

}  // namespace dc
