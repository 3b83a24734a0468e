/*
 * Declares the label's loadable fields, checks them and turns them into the values a reader of the
 * label asks for. Alignments are stored as the strings a file gives and converted to enums on each
 * call.
 */
#include "platform/hud/text_label.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

void TextLabel::declareFields(FieldList<TextLabel>& f) {
  f.add("text", &TextLabel::text_);
  f.add("fontSize", &TextLabel::fontSize);
  f.add("color", &TextLabel::color);
  f.add("align", &TextLabel::align_);
  f.add("verticalAlign", &TextLabel::verticalAlign_);
  f.add("font", &TextLabel::font);
  f.add("outlineColor", &TextLabel::outlineColor);
  f.add("outlineWidth", &TextLabel::outlineWidth);
}

std::string TextLabel::validateFields() {
  if (align_ != "left" && align_ != "center" && align_ != "right")
    return "field 'align': '" + align_ + "' is not one of left, center, right";
  if (verticalAlign_ != "top" && verticalAlign_ != "middle" && verticalAlign_ != "bottom")
    return "field 'verticalAlign': '" + verticalAlign_ + "' is not one of top, middle, bottom";
  // Written as a negated test with isfinite, so NaN and infinity are refused along with negative
  // widths.
  if (!(std::isfinite(outlineWidth) && outlineWidth >= 0))
    return "field 'outlineWidth' must be a number of 0 or more";
  return {};
}

void TextLabel::setText(std::string_view text) {
  // Returning early on equal text is what keeps a label rewritten every frame from filling the
  // trace.
  if (text == text_) return;
  text_.assign(text);
  if (Trace& trace = engine().trace(); trace.enabled()) trace.text(gameObject().path(), text_);
}

TextAlign TextLabel::align() const {
  if (align_ == "left") return TextAlign::Left;
  if (align_ == "right") return TextAlign::Right;
  // Any string other than the two tested above counts as centred, the member's default included.
  return TextAlign::Center;
}

TextVerticalAlign TextLabel::verticalAlign() const {
  if (verticalAlign_ == "top") return TextVerticalAlign::Top;
  if (verticalAlign_ == "bottom") return TextVerticalAlign::Bottom;
  return TextVerticalAlign::Middle;
}

float TextLabel::drawnOutlineWidth() const {
  // A file cannot set a width below 0, but code and the font size may.
  if (!(std::isfinite(outlineWidth) && outlineWidth > 0 && fontSize > 0)) return 0;
  // At font size 36 the cap is 7.2 and the default width of 7 stays; at 20 the cap is 4 and 7
  // becomes 4.
  return std::min(outlineWidth, fontSize * 0.2f);
}

}  // namespace dc
