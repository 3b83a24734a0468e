// JSON helpers shared by the level readers.
#include "platform/level/level_json.h"

#include "platform/storage/json_quick.h"

namespace dc::level {

namespace {

// Finds where malformed text breaks, for the message only: the DOM parser
// without exceptions just says "discarded".
class ErrorLocator : public nlohmann::json_sax<Json> {
 public:
  std::string message;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..."
    message = ex.what();
    const size_t close = message.find("] ");
    if (message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      message.erase(0, close + 2);
    if (message.find(" line ") == std::string::npos)
      message += " (at byte " + std::to_string(position) + ")";
    // The text quoted from the file may be broken UTF-8, and messages end up
    // in the trace, which is JSON.
    for (char& c : message)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return false;
  }
};

}  // namespace

bool parseJson(const std::string& text, Json& out, std::string& problem) {
  // Level files are plain JSON: the quick reader takes them whole, and
  // anything it leaves (or malformed text) gets nlohmann's reading and words.
  if (parseQuickJson(text, out)) return true;
  out = Json::parse(text, nullptr, false);
  if (!out.is_discarded()) return true;
  ErrorLocator locator;
  Json::sax_parse(text, &locator);
  problem = "malformed JSON: " + (locator.message.empty() ? "parse error" : locator.message);
  return false;
}

std::string unknownKey(const Json& json, std::initializer_list<std::string_view> allowed) {
  if (!json.is_object()) return {};
  for (auto it = json.begin(); it != json.end(); ++it) {
    bool known = false;
    for (std::string_view a : allowed) known = known || it.key() == a;
    if (!known) return it.key();
  }
  return {};
}

int findPath(const std::vector<ObjectDesc>& objects, int from, std::string_view path) {
  int at = from;
  while (!path.empty() && at >= 0) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Children always come after their parent in a description.
    int found = -1;
    for (size_t i = size_t(at) + 1; i < objects.size() && found < 0; ++i)
      if (objects[i].parent == at && objects[i].name == name) found = int(i);
    at = found;
  }
  return at;
}

}  // namespace dc::level
