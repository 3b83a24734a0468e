#include "effects/rotate.h"

#include "platform/core/scene.h"
#include "platform/time/time.h"

namespace dc {

void Rotate::declareFields(FieldList<Rotate>& f) {
  f.add("speed", &Rotate::speed);
  f.add("eulerAngles", &Rotate::eulerAngles);
}

// Scaled by the frame time, so the spin per second is the same at any frame
// rate; turned in the object's own frame (z, then x, then y).
void Rotate::update() {
  const float d = Time::deltaTime();
  const Vec3 angles{eulerAngles.x * speed * d, eulerAngles.y * speed * d,
                    eulerAngles.z * speed * d};
  GameObject& self = gameObject();
  self.setLocalRotation(glm::normalize(self.localRotation() * eulerDegrees(angles)));
}

}  // namespace dc
