// A line of text: a HUD label (counters, the coin label) or a label in the 3D
// world (the level number over an enemy).
//
// Under a Canvas the text is laid out in the object's HudRect, `fontSize` in
// canvas units; elsewhere it is drawn in the object's local x-y plane,
// centred on the object, `fontSize` in world units. Alignment places the text
// inside its rectangle (or around the object's position for a 3D label).
//
// Writing a different text writes one `text` trace line with the object's
// path; writing the same text again writes nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dc {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

class TextLabel : public Component {
 public:
  float fontSize = 36;
  Color color;
  AssetPath font;  // a TrueType file inside assets/; empty for the default font

  static void declareFields(FieldList<TextLabel>& f);
  // Refuses an unknown alignment name.
  std::string validateFields();

  const std::string& text() const { return text_; }
  void setText(std::string_view text);

  TextAlign align() const;
  TextVerticalAlign verticalAlign() const;

 private:
  std::string text_;
  std::string align_ = "center";          // "left", "center", "right"
  std::string verticalAlign_ = "middle";  // "top", "middle", "bottom"
};

}  // namespace dc
