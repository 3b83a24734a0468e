#include "platform/storage/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/limits.h"
#include "platform/base/log.h"
#include "platform/base/trace.h"
#include "platform/storage/file_read.h"
#include "platform/storage/storage_sync.h"

namespace dc {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.json";
// Kept copies take the first free number below this.
constexpr int kMaxKeptCopies = 1000;

using Values = std::map<std::string, int32_t, std::less<>>;

std::string errnoText(int err = errno) {
  return std::strerror(err);
}

// Text for a log line, whatever bytes it holds: a JSON string or value,
// invalid UTF-8 replaced, cut short when long.
std::string shown(const nlohmann::json& value) {
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

std::optional<int32_t> asInt32(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    const auto n = v.get<uint64_t>();
    if (n <= uint64_t(std::numeric_limits<int32_t>::max())) return int32_t(n);
  } else if (v.is_number_integer()) {
    const auto n = v.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return int32_t(n);
  }
  return std::nullopt;
}

// Why the text is not a settings file, or empty when it is one: then `out`
// has every key whose value is a 32-bit integer and `bad` a line for each
// other key.
std::string parseSettings(const std::string& text, Values& out, std::vector<std::string>& bad) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return "not valid JSON";
  if (!json.is_object()) return "not a JSON object";
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (const auto n = asInt32(it.value()))
      out[it.key()] = *n;
    else
      bad.push_back("the value of " + shown(it.key()) + " is " + shown(it.value()) +
                    ", not a 32-bit integer");
  }
  return {};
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

// Writes, syncs and closes `fd`; the error text, or empty when all went well.
std::string finishFile(int fd, const std::string& data) {
  std::string failure;
  if (!writeAll(fd, data))
    failure = errnoText();
  else if (::fsync(fd) != 0)
    failure = errnoText();
  if (::close(fd) != 0 && failure.empty()) failure = errnoText();
  return failure;
}

// Makes a rename in `dir` durable: without it a power cut can bring back the
// old directory entry, and with it the old file.
void syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path numbered(const fs::path& file, const std::string& suffix, unsigned n) {
  auto p = file;
  p += suffix + std::to_string(n);
  return p;
}

// A new file beside `file` that no one else writes: "<file><suffix>N" made
// with O_EXCL, N the first free number from `first`. -1 (errno set) on failure.
int createNumbered(const fs::path& file, const std::string& suffix, unsigned first, unsigned limit,
                   fs::path& made) {
  for (unsigned n = first; n < limit; ++n) {
    made = numbered(file, suffix, n);
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The temporary of each write: its own name (this process, a count), so two
// writers never share one and no rename can move another's half-written file.
// Each write reserves a hundred numbers: a name taken already is a leftover
// of an earlier process with this id.
int createTemporary(const fs::path& file, fs::path& made) {
  static std::atomic<unsigned> count{0};
  const unsigned first = count.fetch_add(100);
  return createNumbered(file, ".tmp-" + std::to_string(::getpid()) + "-", first, first + 100, made);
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

int32_t Settings::getIntInRange(std::string_view key, int32_t defaultValue, int32_t min,
                                int32_t max) {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (it->second >= min && it->second <= max) return it->second;
  if (warnedRange_.emplace(key).second)
    log_.warning("settings: " + std::string(key) + " holds " + std::to_string(it->second) +
                 ", outside " + std::to_string(min) + ".." + std::to_string(max) +
                 "; it reads as " + std::to_string(defaultValue));
  return defaultValue;
}

bool Settings::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Settings::setInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  ++revision_;
  trace_.settings(key, value);
  write();
}

void Settings::removeKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  warnedRange_.erase(std::string(key));
  trace_.line("settings").str("key", key).boolean("removed", true);
  write();
}

void Settings::read() {
  std::error_code ec;
  if (fs::status(file_, ec).type() == fs::file_type::not_found) return;  // first launch
  std::string problem;
  if (const auto text = readFileCapped(file_, file_.string(), limits::kDataFileBytes, &problem))
    return take(*text);
  // Unreadable is not corrupt: the progress may all be there, once the player
  // fixes the permissions or the disk. Writing the defaults over it would
  // lose it, so the file is left alone for the whole run.
  keepFile_ = "it could not be read";
  log_.warning("settings: cannot read " + problem +
               "; every key reads as its default, and the file is left as it is");
}

void Settings::take(const std::string& text) {
  Values values;
  std::vector<std::string> bad;
  const std::string why = parseSettings(text, values, bad);
  if (!why.empty()) return moveAside(why);
  for (const auto& line : bad)
    log_.warning("settings: " + file_.string() + ": " + line + "; it reads as its default");
  if (!bad.empty()) copyBeforeWrite_ = text;
  values_ = std::move(values);
}

void Settings::moveAside(const std::string& why) {
  // Keep the damaged file for a look later, under the next free number, so
  // the first write does not destroy the evidence.
  std::error_code ec;
  fs::path aside;
  for (int n = 1; n < kMaxKeptCopies; ++n) {
    auto candidate = numbered(file_, ".corrupt-", unsigned(n));
    if (!fs::exists(candidate, ec) && !ec) {
      aside = std::move(candidate);
      break;
    }
  }
  if (!aside.empty()) fs::rename(file_, aside, ec);
  if (aside.empty() || ec)
    log_.warning("settings: " + file_.string() + " is corrupt (" + why +
                 "); using defaults, could not keep it aside");
  else
    log_.warning("settings: " + file_.string() + " is corrupt (" + why +
                 "); using defaults, kept aside as " + aside.filename().string());
}

bool Settings::keepCopy() {
  fs::path aside;
  const int fd = createNumbered(file_, ".corrupt-", 1, kMaxKeptCopies, aside);
  std::string failure = fd < 0 ? errnoText() : finishFile(fd, *copyBeforeWrite_);
  if (!failure.empty()) {
    std::error_code ec;
    if (fd >= 0) fs::remove(aside, ec);
    // Without the copy the write would destroy the values that were not
    // integers: the file stays as it is instead.
    keepFile_ = "its copy could not be kept aside (" + failure + ")";
    return false;
  }
  copyBeforeWrite_.reset();
  log_.warning("settings: copied " + file_.filename().string() + ", as it was, to " +
               aside.filename().string() + " before replacing it");
  return true;
}

void Settings::skipWrite(const std::string& why) {
  if (warnedSkip_) return;
  warnedSkip_ = true;
  log_.warning("settings: " + file_.string() + " is not written over, as " + why +
               ": this change and the next ones of this run are not saved");
}

bool Settings::write() {
  if (keepFile_) return skipWrite(*keepFile_), false;

  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) json[key] = value;
  // Replacing invalid UTF-8 keeps the file parseable: a key that is not
  // text must not turn every stored value into a corrupt file.
  const std::string text =
      json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  const auto dir = file_.parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) {
    log_.warning("settings: cannot create " + dir.string() + ": " + ec.message() +
                 "; the change is not saved");
    return false;
  }
  if (copyBeforeWrite_ && !keepCopy()) return skipWrite(*keepFile_), false;

  fs::path temp;
  const int fd = createTemporary(file_, temp);
  if (fd < 0) {
    const std::string why = errnoText();
    log_.warning("settings: cannot write " + temp.string() + ": " + why +
                 "; the change is not saved");
    return false;
  }
  std::string failure = finishFile(fd, text);
  if (failure.empty() && ::rename(temp.c_str(), file_.c_str()) != 0) failure = errnoText();
  if (!failure.empty()) {
    fs::remove(temp, ec);
    log_.warning("settings: cannot write " + file_.string() + ": " + failure +
                 "; the change is not saved");
    return false;
  }
  syncDirectory(dir.empty() ? fs::path(".") : dir);
  dataDirWritten();
  return true;
}

}  // namespace dc
