// Binds a keyboard key to a virtual-camera shake, so a scene can try the
// shake by hand: each time `key` goes down, `shake` shakes with `intensity`
// for `time` seconds. The game itself never shakes the virtual camera.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class VirtualCameraShake;

class ShakeOnKey : public Component {
 public:
  Ref<VirtualCameraShake> shake;
  std::string key = "Escape";  // A, Space, Left, Right, Up, Down, W, S, D, Escape
  float intensity = 2;
  float time = 0.5f;

  static void declareFields(FieldList<ShakeOnKey>& f);
  // Refuses a key the input does not know.
  std::string validateFields();

  void update() override;
};

}  // namespace dc
