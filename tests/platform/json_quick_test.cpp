// The quick JSON reader against nlohmann's: inside its subset it gives the
// document nlohmann's DOM parser gives, node kinds included; outside it, it
// gives up, and the level reader's answer and words are nlohmann's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/level/level_json.h"
#include "platform/storage/json_quick.h"

namespace dc {
namespace {

using Json = nlohmann::json;

// The kind of every node, in document order (nlohmann's == takes 1 for 1.0
// and an unsigned 5 for a signed one).
std::string kinds(const Json& j) {
  std::string out = std::to_string(int(j.type()));
  if (j.is_structured())
    for (const Json& child : j) out += "(" + kinds(child) + ")";
  return out;
}

const std::vector<std::string> kPlain = {
    "{}",
    "[]",
    " \t\r\n{ \"a\" : [ 1 , 2 ] }\n ",
    R"({"objects": [{"id": "hero", "parent": null, "active": true, "tag": false}]})",
    R"({"b": 1, "a": 2, "b": [3]})",  // the later "b" wins
    R"(["", "plain", "q\"b\\s\/n\nt\tr\rb\bf\f"])",
    R"([0, -0, 7, -7, 123456789012345678, -123456789012345678])",
    R"([0.1, -0.0, 1e-7, 2.5E+3, 3e2, 1.7976931348623157e308, 4.9e-324, 0.30000001192092896])",
    R"({"deep": [[[[{"x": [{}]}]]]]})",
    "\"just a string\"",
    "42",
    "null",
};

TEST(QuickJson, ReadsPlainJsonAsNlohmannsDomDoes) {
  for (const std::string& text : kPlain) {
    SCOPED_TRACE(text);
    Json quick;
    ASSERT_TRUE(parseQuickJson(text, quick));
    const Json slow = Json::parse(text);
    EXPECT_EQ(quick, slow);
    EXPECT_EQ(kinds(quick), kinds(slow));
    EXPECT_EQ(quick.dump(), slow.dump());
  }
}

std::string nested(int depth) {
  return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// Well-formed or not, each is nlohmann's to read.
const std::vector<std::string> kLeftToNlohmann = {
    "",
    "   ",
    "\xEF\xBB\xBF{}",           // a byte-order mark
    R"(["caf\u00e9"])",         // a \u escape
    "[\"caf\xC3\xA9\"]",        // UTF-8 past ASCII
    "[\"caf\xC3\"]",            // broken UTF-8
    "[\"\x80n\"]",              // a byte past ASCII, then a letter an escape would take
    "[\"\x01t\"]",              // so a control character
    "[\"tab\there\"]",          // a raw control character
    R"(["\x"])",                // no such escape
    "[1234567890123456789]",    // 19 digits
    "[-99999999999999999999]",  // past int64
    "[1e999]",                  // an infinity nlohmann refuses
    "[01]",
    "[1.]",
    "[.5]",
    "[1e]",
    "[+1]",
    "[1,]",
    "{\"a\":1,}",
    "{\"a\" 1}",
    "{a: 1}",
    "[tru]",
    "[NaN]",
    "// note\n{}",
    "{} x",
    "{}{}",
    "[\"open",
    std::string("[\"nul\0\"]", 8),
    nested(kQuickJsonDepth + 1),
};

TEST(QuickJson, LeavesAnythingElseToNlohmannWhoseAnswerStands) {
  for (const std::string& text : kLeftToNlohmann) {
    SCOPED_TRACE(text);
    Json quick;
    EXPECT_FALSE(parseQuickJson(text, quick));
    Json read;
    std::string problem;
    const Json slow = Json::parse(text, nullptr, false);
    EXPECT_EQ(level::parseJson(text, read, problem), !slow.is_discarded());
    if (slow.is_discarded()) {
      EXPECT_EQ(problem.rfind("malformed JSON: ", 0), 0u) << problem;
    } else {
      EXPECT_EQ(kinds(read), kinds(slow));
      EXPECT_EQ(read.dump(), slow.dump());
    }
  }
  Json deepest;
  EXPECT_TRUE(parseQuickJson(nested(kQuickJsonDepth), deepest));
}

// What the scan reports is what nlohmann's SAX events say.
struct Tally {
  int values = 0, opens = 0, closes = 0, keys = 0, zeros = 0;
  std::string lastKey;
  bool operator==(const Tally&) const = default;
};

class QuickTally : public QuickJsonVisitor {
 public:
  Tally t;
  bool quickValue() override { return ++t.values > 0; }
  bool quickOpen(char) override { return ++t.opens > 0; }
  void quickClose() override { ++t.closes; }
  void quickKey(std::string_view k) override {
    ++t.keys;
    t.lastKey = k;
  }
  bool quickInteger(bool zero) override {
    t.zeros += zero;
    return true;
  }
};

class SaxTally : public nlohmann::json_sax<Json> {
 public:
  Tally t;
  bool null() override { return ++t.values > 0; }
  bool boolean(bool) override { return ++t.values > 0; }
  bool number_integer(number_integer_t n) override { return integer(n == 0); }
  bool number_unsigned(number_unsigned_t n) override { return integer(n == 0); }
  bool number_float(number_float_t, const string_t&) override { return ++t.values > 0; }
  bool string(string_t&) override { return ++t.values > 0; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& k) override {
    ++t.keys;
    t.lastKey = k;
    return true;
  }
  bool end_object() override { return ++t.closes > 0; }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return ++t.closes > 0; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool integer(bool zero) {
    ++t.values;
    t.zeros += zero;
    return true;
  }
  bool open() {
    ++t.values;
    return ++t.opens > 0;
  }
};

TEST(QuickJson, ScanTellsWhatNlohmannsEventsTell) {
  for (const std::string& text : kPlain) {
    SCOPED_TRACE(text);
    QuickTally quick;
    ASSERT_TRUE(scanQuickJson(text, quick));
    SaxTally sax;
    ASSERT_TRUE(Json::sax_parse(text, &sax));
    EXPECT_EQ(quick.t, sax.t);
  }
  for (const std::string& text : kLeftToNlohmann) {
    QuickTally quick;
    EXPECT_FALSE(scanQuickJson(text, quick)) << text;
  }
}

}  // namespace
}  // namespace dc
