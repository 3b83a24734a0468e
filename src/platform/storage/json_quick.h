// A quick reader for the plain JSON the game's own files hold. nlohmann's
// parser builds every string and number a character at a time, with its
// position and its error text kept as it goes; the level files are mostly
// names and numbers, so that is most of a load's parsing.
//
// It reads the strict subset of JSON that needs no decoding: strings of
// printable ASCII whose only escapes are the one-letter ones, numbers that
// fit their type exactly, nesting up to kQuickJsonDepth. For text inside that
// subset it gives the same document nlohmann's DOM parser gives (later
// duplicate keys win, integers stay integers, decimals read by strtod).
// For anything else, well-formed or not, it gives up and says so, and the
// caller parses the text with nlohmann, whose answer and messages stand.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace dc {

constexpr int kQuickJsonDepth = 256;

// True with the document in `out` when the whole text lies in the subset;
// false (and `out` unspecified) when it is for nlohmann to read.
bool parseQuickJson(std::string_view text, nlohmann::json& out);

// What a scan of the same subset reports, in document order, for a reader
// that checks a document's shape before another parser reads it. Any false
// return ends the scan.
class QuickJsonVisitor {
 public:
  virtual ~QuickJsonVisitor() = default;
  // Every value as it starts, objects and arrays included.
  virtual bool quickValue() = 0;
  // After quickValue(): an object ('{') or an array ('[') opens.
  virtual bool quickOpen(char bracket) = 0;
  virtual void quickClose() = 0;
  virtual void quickKey(std::string_view key) = 0;
  // After quickValue(): an integer, and whether it is 0.
  virtual bool quickInteger(bool zero) = 0;
};

// True when the whole text lies in the subset and the visitor let the scan
// run to its end.
bool scanQuickJson(std::string_view text, QuickJsonVisitor& visitor);

}  // namespace dc
