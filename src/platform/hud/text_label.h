// A line of text: a HUD label (counters, the coin label) or a label in the 3D
// world (the level number over an enemy).
//
// Under a Canvas the text is laid out in the object's HudRect, `fontSize` in
// canvas units; elsewhere it is drawn in the object's local x-y plane,
// centred on the object, `fontSize` in world units. Alignment places the text
// inside its rectangle (or around the object's position for a 3D label).
//
// Every label is drawn over an outline of `outlineWidth` (the label's own
// units, as `fontSize`) in `outlineColor`, so it reads over a bright sky and
// a dark floor alike; width 0 draws none. The drawn width is held to a fifth
// of the font size, so the HUD's default does not swallow a small 3D label.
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
  Color outlineColor{0.04f, 0.05f, 0.09f, 1};
  float outlineWidth = 7;
  AssetPath font;  // a TrueType file inside assets/; empty for the default font

  static void declareFields(FieldList<TextLabel>& f);
  // Refuses an unknown alignment name and an outline width below 0 or not a
  // number.
  std::string validateFields();

  const std::string& text() const { return text_; }
  void setText(std::string_view text);

  TextAlign align() const;
  TextVerticalAlign verticalAlign() const;
  // The outline as drawn: `outlineWidth` held to [0, fontSize / 5].
  float drawnOutlineWidth() const;

 private:
  std::string text_;
  std::string align_ = "center";          // "left", "center", "right"
  std::string verticalAlign_ = "middle";  // "top", "middle", "bottom"
};

}  // namespace dc
