#include "platform/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/log.h"
#include "platform/storage_sync.h"
#include "platform/trace.h"

namespace dc {

namespace {

constexpr const char* kFileName = "settings.json";

// Why the text is not a settings file, or empty when it is one.
std::string parseSettings(const std::string& text,
                          std::map<std::string, int32_t, std::less<>>& out) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return "not valid JSON";
  if (!json.is_object()) return "not a JSON object";
  std::map<std::string, int32_t, std::less<>> values;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const auto& v = it.value();
    bool fits = false;
    if (v.is_number_unsigned()) {
      fits = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    } else if (v.is_number_integer()) {
      const auto n = v.get<int64_t>();
      fits = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) return "the value of \"" + it.key() + "\" is not a 32-bit integer";
    values[it.key()] = int32_t(v.get<int64_t>());
  }
  out = std::move(values);
  return {};
}

std::string errnoText() {
  return std::strerror(errno);
}

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Makes a rename in `dir` durable: without it a power cut can bring back the
// old directory entry, and with it the old file.
void syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

Settings::Settings(std::filesystem::path dir, Log& log, Trace& trace)
    : file_(std::move(dir) / kFileName), log_(log), trace_(trace) {
  read();
}

int32_t Settings::getInt(std::string_view key, int32_t defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool Settings::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Settings::setInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  trace_.settings(key, value);
  write();
}

void Settings::read() {
  std::error_code ec;
  const auto status = std::filesystem::status(file_, ec);
  if (!std::filesystem::exists(status)) return;  // first launch
  std::ifstream in;
  if (std::filesystem::is_regular_file(status)) in.open(file_, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in.is_open() || !in || in.bad()) {
    // Unreadable is not corrupt: keep the file where it is, the player may
    // fix the permissions; until then every key reads as its default.
    log_.line("settings: cannot read " + file_.string() + "; using defaults");
    return;
  }
  const std::string why = parseSettings(text.str(), values_);
  if (why.empty()) return;
  values_.clear();

  // Keep the damaged file for a look later, under the next free number, so
  // the first write does not destroy the evidence.
  std::filesystem::path aside;
  for (int n = 1; n < 1000; ++n) {
    auto candidate = file_;
    candidate += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(candidate, ec) && !ec) {
      aside = std::move(candidate);
      break;
    }
  }
  if (!aside.empty()) std::filesystem::rename(file_, aside, ec);
  if (aside.empty() || ec)
    log_.line("settings: " + file_.string() + " is corrupt (" + why +
              "); using defaults, could not keep it aside");
  else
    log_.line("settings: " + file_.string() + " is corrupt (" + why +
              "); using defaults, kept aside as " + aside.filename().string());
}

bool Settings::write() const {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) json[key] = value;
  // Replacing invalid UTF-8 keeps the file parseable: a key that is not
  // text must not turn every stored value into a corrupt file.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const auto dir = file_.parent_path();
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  if (ec) {
    log_.line("settings: cannot create " + dir.string() + ": " + ec.message() +
              "; the change is not saved");
    return false;
  }

  auto temp = file_;
  temp += ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log_.line("settings: cannot write " + temp.string() + ": " + errnoText() +
              "; the change is not saved");
    return false;
  }
  bool ok = writeAll(fd, text);
  std::string failure = ok ? "" : errnoText();
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    failure = errnoText();
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errnoText();
  }
  if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
    ok = false;
    failure = errnoText();
  }
  if (!ok) {
    std::filesystem::remove(temp, ec);
    log_.line("settings: cannot write " + file_.string() + ": " + failure +
              "; the change is not saved");
    return false;
  }
  syncDirectory(dir.empty() ? std::filesystem::path(".") : dir);
  dataDirWritten();
  return true;
}

}  // namespace dc
