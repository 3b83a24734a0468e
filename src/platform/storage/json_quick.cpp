#include "platform/storage/json_quick.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dc {

namespace {

using Json = nlohmann::json;

// A number as nlohmann's DOM would hold it.
struct Number {
  enum Kind { Unsigned, Integer, Float } kind = Unsigned;
  uint64_t magnitude = 0;  // Unsigned and Integer
  double real = 0;         // Float
};

// The characters of the subset, shared by the document reader and the scan.
class QuickLexer {
 protected:
  explicit QuickLexer(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool atEnd() {
    skipSpace();
    return at_ == end_;
  }

  void skipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  // Steps over `c` after any space.
  bool take(char c) {
    skipSpace();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  char peek() {
    skipSpace();
    return at_ == end_ ? '\0' : *at_;
  }

  bool literal(std::string_view word) {
    if (size_t(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
      return false;
    at_ += word.size();
    return true;
  }

  // Runs of plain characters are copied whole; a one-letter escape is the
  // only thing decoded. Control characters, bytes past ASCII and \u
  // escapes are left to nlohmann (it checks the UTF-8 and the surrogates).
  bool string(std::string& out) {
    if (!take('"')) return false;
    out.clear();
    for (;;) {
      const char* run = at_;
      while (at_ != end_ && *at_ != '"' && *at_ != '\\' && uint8_t(*at_) >= 0x20 &&
             uint8_t(*at_) < 0x80)
        ++at_;
      out.append(run, size_t(at_ - run));
      if (at_ == end_) return false;
      if (*at_ == '"') {
        ++at_;
        return true;
      }
      if (*at_ != '\\' || end_ - at_ < 2) return false;
      const char decoded = escaped(at_[1]);
      if (decoded == '\0') return false;
      out += decoded;
      at_ += 2;
    }
  }

  // JSON's grammar exactly. An integer of up to 18 digits is exact in either
  // of nlohmann's integer types; longer ones are left to it.
  bool number(Number& n) {
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    const char* digits = at_;
    if (at_ == end_ || !digit(*at_)) return false;
    if (*at_ == '0')
      ++at_;
    else
      while (at_ != end_ && digit(*at_)) ++at_;
    const char* integerEnd = at_;
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      whole = false;
      if (!digitsAfter()) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      if (end_ - at_ > 1 && (at_[1] == '+' || at_[1] == '-')) ++at_;
      if (!digitsAfter()) return false;
    }
    if (whole) {
      if (integerEnd - digits > 18) return false;
      n.kind = negative ? Number::Integer : Number::Unsigned;
      n.magnitude = 0;
      for (const char* d = digits; d != integerEnd; ++d)
        n.magnitude = n.magnitude * 10 + uint64_t(*d - '0');
      return true;
    }
    n.kind = Number::Float;
    return decimal(start, n.real);
  }

 private:
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  static char escaped(char e) {
    switch (e) {
      case '"':
      case '\\':
      case '/':
        return e;
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      default:
        return '\0';
    }
  }

  // The character at hand (a '.', an 'e' or its sign) and one digit or more.
  bool digitsAfter() {
    ++at_;
    if (at_ == end_ || !digit(*at_)) return false;
    while (at_ != end_ && digit(*at_)) ++at_;
    return true;
  }

  // The C library's strtod on the same characters, as nlohmann reads them. It
  // writes the locale's decimal point for '.', so another locale's is left to
  // it, and so are the infinities it refuses.
  bool decimal(const char* start, double& out) const {
    char token[64];
    const size_t length = size_t(at_ - start);
    if (length >= sizeof token || *std::localeconv()->decimal_point != '.') return false;
    std::memcpy(token, start, length);
    token[length] = '\0';
    char* tokenEnd = nullptr;
    out = std::strtod(token, &tokenEnd);
    return tokenEnd == token + length && std::isfinite(out);
  }

 protected:
  const char* at_;
  const char* end_;
};

// The document as nlohmann's DOM parser builds it.
class QuickDocument : QuickLexer {
 public:
  explicit QuickDocument(std::string_view text) : QuickLexer(text) {}

  bool read(Json& out) { return value(out, 0) && atEnd(); }

 private:
  bool value(Json& out, int depth) {
    switch (peek()) {
      case '{':
        return object(out, depth + 1);
      case '[':
        return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return literal("true");
      case 'f':
        out = false;
        return literal("false");
      case 'n':
        out = nullptr;
        return literal("null");
      default:
        return number(out);
    }
  }

  bool number(Json& out) {
    Number n;
    if (!QuickLexer::number(n)) return false;
    if (n.kind == Number::Float)
      out = n.real;
    else if (n.kind == Number::Integer)
      out = -int64_t(n.magnitude);
    else
      out = n.magnitude;
    return true;
  }

  bool object(Json& out, int depth) {
    if (depth > kQuickJsonDepth) return false;
    ++at_;
    out = Json::object();
    if (take('}')) return true;
    std::string key;
    do {
      if (!string(key) || !take(':')) return false;
      // A repeated key's later value replaces the earlier, as in nlohmann's DOM.
      Json& slot = out[key];
      slot = Json();
      if (!value(slot, depth)) return false;
    } while (take(','));
    return take('}');
  }

  bool array(Json& out, int depth) {
    if (depth > kQuickJsonDepth) return false;
    ++at_;
    out = Json::array();
    if (take(']')) return true;
    do {
      out.emplace_back();
      if (!value(out.back(), depth)) return false;
    } while (take(','));
    return take(']');
  }
};

// The document's structure told to a visitor, nothing kept.
class QuickScan : QuickLexer {
 public:
  QuickScan(std::string_view text, QuickJsonVisitor& visitor)
      : QuickLexer(text), visitor_(visitor) {}

  bool read() { return value(0) && atEnd(); }

 private:
  bool value(int depth) {
    if (!visitor_.quickValue()) return false;
    switch (peek()) {
      case '{':
        return object(depth + 1);
      case '[':
        return array(depth + 1);
      case '"':
        return string(text_);
      case 't':
        return literal("true");
      case 'f':
        return literal("false");
      case 'n':
        return literal("null");
      default: {
        Number n;
        if (!number(n)) return false;
        return n.kind == Number::Float || visitor_.quickInteger(n.magnitude == 0);
      }
    }
  }

  bool object(int depth) {
    if (depth > kQuickJsonDepth || !visitor_.quickOpen('{')) return false;
    ++at_;
    if (!take('}')) {
      do {
        if (!string(text_) || !take(':')) return false;
        visitor_.quickKey(text_);
        if (!value(depth)) return false;
      } while (take(','));
      if (!take('}')) return false;
    }
    visitor_.quickClose();
    return true;
  }

  bool array(int depth) {
    if (depth > kQuickJsonDepth || !visitor_.quickOpen('[')) return false;
    ++at_;
    if (!take(']')) {
      do {
        if (!value(depth)) return false;
      } while (take(','));
      if (!take(']')) return false;
    }
    visitor_.quickClose();
    return true;
  }

  QuickJsonVisitor& visitor_;
  std::string text_;  // the string read last, its buffer kept from one to the next
};

}  // namespace

bool parseQuickJson(std::string_view text, nlohmann::json& out) {
  return QuickDocument(text).read(out);
}

bool scanQuickJson(std::string_view text, QuickJsonVisitor& visitor) {
  return QuickScan(text, visitor).read();
}

}  // namespace dc
