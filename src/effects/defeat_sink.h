// A cut enemy leaving the picture: its level label fades out at the cut,
// and once it has fallen its body sinks below the ground and is no longer
// drawn.
//
// Only the look goes. The body is drawn lower (`RendererComponent::
// drawOffset` on the renderers its `Model` built) while the enemy's object,
// its trigger and its pose stay where the game keeps them; the label keeps
// its text and is only faded, then switched off as a component. No object is
// switched on or off and nothing moves that the game reads.
#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class RendererComponent;
class TextLabel;

class DefeatSink : public Component {
 public:
  float delay = 1.5f;      // seconds from the cut until the body starts to go down
  float duration = 1;      // seconds the sinking takes
  float depth = 1.2f;      // metres it goes down: more than the fallen body is high
  float labelFade = 0.3f;  // seconds over which the label fades, from the cut
  Ref<TextLabel> label;    // may be empty

  static void declareFields(FieldList<DefeatSink>& f);
  std::string validateFields() const;

  void start() override;
  void update() override;

  // The cut. Once is enough: a second call changes nothing.
  void Sink();
  bool sinking() const { return age_ >= 0; }
  // Down and out of the picture.
  bool gone() const { return done_; }

 private:
  void collectBody();
  void showBody(float down);
  void showLabel(float faded);

  std::vector<Ref<RendererComponent>> body_;
  Color labelColor_;
  float age_ = -1;  // seconds since the cut; below 0 before it
  bool done_ = false;
};

}  // namespace dc
