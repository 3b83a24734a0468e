#include "platform/base/locale_grouping.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dc {

namespace {

constexpr std::string_view kComma = ",";
constexpr std::string_view kDot = ".";
constexpr std::string_view kApostrophe = "'";
// The HUD's font draws both spaces; the narrow one is French usage.
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";            // U+00A0
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F
constexpr std::string_view kThrees = "\3";
constexpr std::string_view kIndian = "\3\2";

struct Row {
  std::string_view tag;  // "de" for a language, "de-CH" for a region of it
  std::string_view separator;
  std::string_view sizes;
};

// A region's row is looked up before its language's, so it is listed only
// where the region groups unlike the language. Languages that group as the
// invariant form does (en, ja, zh, ko, ...) need no row.
constexpr Row kRows[] = {
    {"de-AT", kNoBreakSpace, kThrees},
    {"de-CH", kApostrophe, kThrees},
    {"en-IN", kComma, kIndian},
    {"en-ZA", kNoBreakSpace, kThrees},
    {"es-419", kComma, kThrees},
    {"es-MX", kComma, kThrees},
    {"es-US", kComma, kThrees},
    {"it-CH", kApostrophe, kThrees},
    {"pt-PT", kNoBreakSpace, kThrees},

    {"hi", kComma, kIndian},

    {"da", kDot, kThrees},
    {"de", kDot, kThrees},
    {"el", kDot, kThrees},
    {"es", kDot, kThrees},
    {"hr", kDot, kThrees},
    {"id", kDot, kThrees},
    {"it", kDot, kThrees},
    {"nl", kDot, kThrees},
    {"pt", kDot, kThrees},
    {"ro", kDot, kThrees},
    {"sl", kDot, kThrees},
    {"sr", kDot, kThrees},
    {"tr", kDot, kThrees},
    {"vi", kDot, kThrees},

    {"fr", kNarrowNoBreakSpace, kThrees},

    {"bg", kNoBreakSpace, kThrees},
    {"cs", kNoBreakSpace, kThrees},
    {"et", kNoBreakSpace, kThrees},
    {"fi", kNoBreakSpace, kThrees},
    {"hu", kNoBreakSpace, kThrees},
    {"lt", kNoBreakSpace, kThrees},
    {"lv", kNoBreakSpace, kThrees},
    {"nb", kNoBreakSpace, kThrees},
    {"nn", kNoBreakSpace, kThrees},
    {"no", kNoBreakSpace, kThrees},
    {"pl", kNoBreakSpace, kThrees},
    {"ru", kNoBreakSpace, kThrees},
    {"sk", kNoBreakSpace, kThrees},
    {"sv", kNoBreakSpace, kThrees},
    {"uk", kNoBreakSpace, kThrees},
};

bool isAlpha(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Two letters ("DE") or, as BCP 47 allows, three digits ("419").
bool isRegion(std::string_view subtag) {
  if (subtag.size() == 2) return isAlpha(subtag[0]) && isAlpha(subtag[1]);
  return subtag.size() == 3 && isDigit(subtag[0]) && isDigit(subtag[1]) && isDigit(subtag[2]);
}

std::string lowercase(std::string_view text) {
  std::string out;
  for (const char c : text) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string uppercase(std::string_view text) {
  std::string out;
  for (const char c : text) out += char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

struct LocaleName {
  std::string language;  // lower case
  std::string region;    // upper case; empty when the name gives none
};

// "de_DE.UTF-8" and "de-de" both read as de and DE; "zh-Hant-TW" skips the
// script and reads as zh and TW.
LocaleName parse(std::string_view locale) {
  // A POSIX name ends in an optional codeset and modifier.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const size_t languageEnd = std::min(locale.find_first_of("_-"), locale.size());
  LocaleName name{lowercase(locale.substr(0, languageEnd)), ""};
  std::string_view rest = locale.substr(languageEnd);
  while (!rest.empty() && name.region.empty()) {
    rest.remove_prefix(1);  // the '_' or '-' before the next subtag
    const size_t end = std::min(rest.find_first_of("_-"), rest.size());
    if (isRegion(rest.substr(0, end))) name.region = uppercase(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  return name;
}

const Row* find(std::string_view tag) {
  for (const Row& row : kRows)
    if (row.tag == tag) return &row;
  return nullptr;
}

}  // namespace

DigitGrouping digitGroupingFor(std::string_view locale) {
  const LocaleName name = parse(locale);
  const Row* row = name.region.empty() ? nullptr : find(name.language + "-" + name.region);
  if (!row) row = find(name.language);
  // "C" and "POSIX" read as languages "c" and "posix", which no row names.
  if (!row) return DigitGrouping{};
  return DigitGrouping{std::string(row->separator), std::string(row->sizes)};
}

}  // namespace dc
