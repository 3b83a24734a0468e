/*
 * Builds each trace line in one shared string, pending_, and sends it out when the Line that
 * line() returned is destroyed. line() writes the opening brace, the clock stamp and the kind;
 * calls chained on the Line append further fields; its destructor runs finish(), which closes the
 * object and copies it to the file, the memory buffer or both. Because the string is shared, one
 * line must end before the next begins. With no output on, the Line holds null and its field calls
 * return at once.
 */
#include "platform/base/trace.h"

#include <cmath>
#include <cstring>

namespace dc {

Trace::~Trace() {
  close();
}

bool Trace::open(const std::string& path) {
  // Closing first keeps a second open() from leaking the earlier handle.
  close();
  file_ = std::fopen(path.c_str(), "wb");
  return file_ != nullptr;
}

void Trace::capture() {
  capturing_ = true;
}

// Capturing and the captured text are left alone, so enabled() can still be true afterwards.
// Nulling the handle lets the destructor run after an explicit close() without closing twice.
void Trace::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void Trace::setClock(int64_t frame, double t, double rt) {
  frame_ = frame;
  t_ = t;
  rt_ = rt;
  // Pushes the lines written under the previous stamp out of the stdio buffer, so they survive if
  // the process dies later.
  if (file_) std::fflush(file_);
}

Trace::Line Trace::line(std::string_view kind) {
  if (!enabled()) return Line(nullptr);
  pending_.clear();
  pending_ += "{\"frame\":";
  pending_ += std::to_string(frame_);
  pending_ += ",\"t\":";
  appendReal(pending_, t_);
  pending_ += ",\"rt\":";
  appendReal(pending_, rt_);
  pending_ += ",\"kind\":";
  appendQuoted(pending_, kind);
  return Line(this);
}

void Trace::finish() {
  pending_ += "}\n";
  if (file_) std::fwrite(pending_.data(), 1, pending_.size(), file_);
  if (capturing_) buffer_ += pending_;
  pending_.clear();
}

Trace::Line::Line(Line&& other) noexcept : trace_(other.trace_) {
  // The moved-from line must not call finish() too, or a stray closing brace would follow the real
  // line.
  other.trace_ = nullptr;
}
Trace::Line::~Line() {
  if (trace_) trace_->finish();
}

// The leading comma is right even for the first field, since line() has already written frame, t,
// rt and kind. There is no null check here, so callers test trace_ first.
void Trace::Line::key(std::string_view k) {
  trace_->pending_ += ',';
  appendQuoted(trace_->pending_, k);
  trace_->pending_ += ':';
}

Trace::Line& Trace::Line::str(std::string_view k, std::string_view value) {
  if (!trace_) return *this;
  key(k);
  appendQuoted(trace_->pending_, value);
  return *this;
}

Trace::Line& Trace::Line::integers(std::string_view k, std::span<const int32_t> values) {
  if (!trace_) return *this;
  key(k);
  trace_->pending_ += '[';
  // The values 3 and -1 give [3,-1]; an empty span gives [].
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) trace_->pending_ += ',';
    trace_->pending_ += std::to_string(values[i]);
  }
  trace_->pending_ += ']';
  return *this;
}

Trace::Line& Trace::Line::num(std::string_view k, double value) {
  if (!trace_) return *this;
  key(k);
  appendReal(trace_->pending_, value);
  return *this;
}

Trace::Line& Trace::Line::integer(std::string_view k, int64_t value) {
  if (!trace_) return *this;
  key(k);
  // Written with all its digits, where appendReal would round 1234567890123 to nine significant
  // ones.
  trace_->pending_ += std::to_string(value);
  return *this;
}

Trace::Line& Trace::Line::boolean(std::string_view k, bool value) {
  if (!trace_) return *this;
  key(k);
  trace_->pending_ += value ? "true" : "false";
  return *this;
}

Trace::Line& Trace::Line::vec3(std::string_view k, Vec3 v) {
  if (!trace_) return *this;
  key(k);
  auto& s = trace_->pending_;
  s += '[';
  appendReal(s, v.x);
  s += ',';
  appendReal(s, v.y);
  s += ',';
  appendReal(s, v.z);
  s += ']';
  return *this;
}

Trace::Line& Trace::Line::quat(std::string_view k, Quat q) {
  if (!trace_) return *this;
  key(k);
  auto& s = trace_->pending_;
  s += '[';
  appendReal(s, q.x);
  s += ',';
  appendReal(s, q.y);
  s += ',';
  appendReal(s, q.z);
  s += ',';
  appendReal(s, q.w);
  s += ']';
  return *this;
}

void Trace::analytics(std::string_view status, std::string_view p1, std::string_view p2) {
  // The temporary Line dies at the end of this statement, so the line is complete and written
  // before the method returns. The other event methods rely on the same thing.
  line("analytics").str("status", status).str("p1", p1).str("p2", p2);
}
void Trace::log(std::string_view text) {
  line("log").str("text", text);
}
void Trace::text(std::string_view object, std::string_view text) {
  line("text").str("object", object).str("text", text);
}
void Trace::active(std::string_view object, bool active) {
  line("active").str("object", object).boolean("active", active);
}
void Trace::settings(std::string_view key, int32_t value) {
  line("settings").str("key", key).integer("value", value);
}
void Trace::timescale(double value, double step) {
  line("timescale").num("value", value).num("step", step);
}
void Trace::scene(int index) {
  line("scene").integer("index", index);
}
void Trace::trigger(std::string_view object, std::string_view name) {
  line("trigger").str("object", object).str("name", name);
}
void Trace::flag(std::string_view object, std::string_view name, bool value) {
  line("flag").str("object", object).str("name", name).boolean("value", value);
}
void Trace::preset(std::string_view object, std::string_view id) {
  line("preset").str("object", object).str("id", id);
}

void Trace::appendQuoted(std::string& out, std::string_view value) {
  out += '"';
  // Read as unsigned, bytes from 0x80 up pass through unchanged, which keeps UTF-8 text intact. As
  // signed chars they would be negative and fall into the control-character case below.
  for (unsigned char c : value) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
}

void Trace::appendReal(std::string& out, double value) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (value == 0) value = 0;  // no "-0"
  char buf[32];
  // Nine significant digits are enough to tell any two floats apart, though not any two doubles;
  // one third prints as 0.333333333.
  std::snprintf(buf, sizeof buf, "%.9g", value);
  out += buf;
}

}  // namespace dc
