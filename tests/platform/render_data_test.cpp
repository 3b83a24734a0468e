// Render data the game writes: text labels (and their trace), line renderers,
// sprites, and the names level files use for all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/hud/text_label.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/sprite.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

using test::EngineFixture;

// Counts matches that don't overlap, since each search resumes after the whole needle. The needle
// must not be empty: it would match at the same place with a step of zero, and the loop would
// never end.
size_t count(const std::string& haystack, const std::string& needle) {
  size_t n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

TEST(RenderData, TextTraceLineOncePerChange) {
  EngineFixture f;
  GameObject& canvas = f.scene().createObject("Canvas");
  TextLabel& label = f.scene().createObject("CoinText", &canvas).addComponent<TextLabel>();
  // Of these five writes three are changes: the first "0", then "10", then back to "0". A repeat
  // is compared with the current text, not with every text seen so far, so the return to "0" is
  // traced again.
  label.setText("0");
  label.setText("0");
  label.setText("10");
  label.setText("10");
  label.setText("0");
  EXPECT_EQ(label.text(), "0");
  EXPECT_EQ(count(f.trace(), R"("kind":"text")"), 3u) << f.trace();
  // The trace names the label by its path from the root, so labels with the same name under
  // different parents can be told apart.
  EXPECT_EQ(count(f.trace(), R"("kind":"text","object":"Canvas/CoinText","text":"10")"), 1u)
      << f.trace();
}

TEST(RenderData, LinePositionsFollowTheirCount) {
  EngineFixture f;
  LineRenderer& line = f.scene().createObject("Path").addComponent<LineRenderer>();
  const std::vector<Vec3> points{{1, 2.9f, 0}, {2, 2.9f, 1}, {3, 2.9f, 2}};
  line.setPositionCount(3);
  line.setPositions(points);
  EXPECT_EQ(line.positions(), points);
  line.setPosition(1, {9, 9, 9});
  line.setPosition(3, {7, 7, 7});  // past the end: ignored
  line.setPosition(-1, {7, 7, 7});
  EXPECT_EQ(line.getPosition(1), Vec3(9, 9, 9));
  // Reading past the end gives a zero point instead of failing, just as writing there has no
  // effect.
  EXPECT_EQ(line.getPosition(5), Vec3(0));
  EXPECT_EQ(line.positionCount(), 3u);

  line.setPositionCount(0);  // a reset sketch
  EXPECT_EQ(line.positionCount(), 0u);
  // Growing from zero after the line held three points shows that the old ones don't come back:
  // point 1 was (9, 9, 9) before the reset.
  line.setPositionCount(2);
  EXPECT_EQ(line.getPosition(1), Vec3(0)) << "grown points start at the origin";
  line.setPositions(points);  // more points than the count: the count wins
  EXPECT_EQ(line.positionCount(), 2u);
  EXPECT_EQ(line.getPosition(1), points[1]);
  // A negative count is taken as zero. Converted straight to the unsigned size it would become a
  // huge count.
  line.setPositionCount(-4);
  EXPECT_EQ(line.positionCount(), 0u);
}

TEST(RenderData, LevelFilesNameEveryComponent) {
  EngineFixture f;
  const struct {
    const char* type;
    std::vector<const char*> fields;
  } cases[] = {
      {"SpriteRenderer", {"sprite", "color", "size"}},
      {"LineRenderer", {"width", "color", "useWorldSpace"}},
      {"TextLabel",
       {"text", "fontSize", "color", "align", "verticalAlign", "font", "outlineColor",
        "outlineWidth"}},
      {"ParticleSystem", {"burst", "rate", "lifetime", "looping", "shape", "gravity"}},
      {"Canvas", {"referenceResolution", "match", "matchMode"}},
      {"HudRect", {"anchorMin", "anchorMax", "pivot", "size", "offset", "bleed"}},
      {"Image", {"color", "texture", "fillAmount", "fillMethod", "fillOrigin"}},
      {"Button", {"target", "component", "operation", "interactable"}},
  };
  for (const auto& c : cases) {
    // Looked up by string, the way level files refer to a type. The assertion after it ends the
    // test on a missing type, because t is dereferenced for each field.
    const ComponentType* t = f.engine.components().find(std::string_view(c.type));
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* field : c.fields)
      EXPECT_NE(t->field(field), nullptr) << c.type << "." << field;
  }
  SpriteRenderer& marker = f.scene().createObject("Indicator").addComponent<SpriteRenderer>();
  EXPECT_EQ(marker.color, (Color{1, 1, 1, 1})) << "untinted until the game greys it";
  marker.color = {0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(marker.typeName(), "SpriteRenderer");
}

TEST(RenderData, TextLabelRefusesUnknownAlignment) {
  EngineFixture f;
  TextLabel& label = f.scene().createObject("LevelText").addComponent<TextLabel>();
  EXPECT_EQ(label.validateFields(), "");
  EXPECT_EQ(label.align(), TextAlign::Center);
  // The field holds a string while align() returns an enum, so a bad word can only get in through
  // the registered field address, as it would from level data.
  const ComponentType* t = f.engine.components().find(std::string_view("TextLabel"));
  *static_cast<std::string*>(t->field("align")->address(label)) = "centre";
  EXPECT_NE(label.validateFields().find("'centre' is not one of left, center, right"),
            std::string::npos);
}

TEST(RenderData, TextLabelRefusesAnOutlineWidthBelowZeroOrNotANumber) {
  EngineFixture f;
  TextLabel& label = f.scene().createObject("LevelText").addComponent<TextLabel>();
  EXPECT_GT(label.outlineWidth, 0) << "every label is outlined unless it says not";
  // NaN compares false with everything, so a plain "below zero" check would let it through.
  // Infinity is refused as well.
  for (float width : {-1.0f, std::nanf(""), INFINITY}) {
    SCOPED_TRACE(width);
    label.outlineWidth = width;
    EXPECT_NE(label.validateFields().find("field 'outlineWidth'"), std::string::npos);
    // A refused width also draws as no outline, so the drawn value stays usable even if
    // validation's message is not acted on.
    EXPECT_EQ(label.drawnOutlineWidth(), 0);
  }
  // Zero is a valid width and not an error: it is how a label asks for no outline.
  label.outlineWidth = 0;
  EXPECT_EQ(label.validateFields(), "");
  // Drawn at most a fifth of the font size: a 3D label under the HUD's default.
  label.outlineWidth = 7;
  // The cap is 0.6 / 5 = 0.12, well below the 7 asked for. The field itself is valid; only the
  // drawn width is limited.
  label.fontSize = 0.6f;
  EXPECT_FLOAT_EQ(label.drawnOutlineWidth(), 0.12f);
}

}  // namespace
}  // namespace dc
