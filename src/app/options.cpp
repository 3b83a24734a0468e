/*
 * Turns command-line words into option structs for the window, sim, shot and events commands, and
 * holds their help texts. Each parser walks the words from left to right, takes the next word when
 * an option needs a value, checks it and stores it straight into the caller's struct. The first
 * bad word ends the parse with a message in error, so the struct may then be partly filled. Rules
 * that concern more than one word, such as a required or conflicting option, are checked after the
 * walk.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "render/image.h"

namespace dc {

// Reads a whole decimal number that must reach the end of the text: "12x" is refused, and so is a
// number too large for 64 bits, which strtoll reports through errno. errno is cleared first since
// an older error would otherwise look like an overflow. out changes only on success.
bool toInt64(const std::string& s, int64_t& out) {
  // strtoll would read an empty text as 0 with the end pointer already on the terminator, which
  // the test below would accept.
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// Works as toInt64 does, for real numbers: "0.5" and "1e-3" pass.
bool toDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // strtod accepts "inf" and "nan" without setting errno, so they are refused here. The callers'
  // range tests rely on this: NaN would slip past a test such as s < 0.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

namespace {

// Reads "720x1280" by splitting at the first lowercase x, giving 720 and 1280. Both sides must be
// whole numbers from 1 to 16384.
bool toSize(const std::string& s, Vec2& out) {
  const size_t x = s.find('x');
  int64_t w, h;
  // The npos test has to come first: npos + 1 wraps to 0, so the second substr would otherwise
  // take the whole text. w and h are read only once both conversions have succeeded.
  if (x == std::string::npos || !toInt64(s.substr(0, x), w) || !toInt64(s.substr(x + 1), h))
    return false;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  // Written last, so a refused size leaves the caller's default in place.
  out = Vec2(float(w), float(h));
  return true;
}

}  // namespace

// error must point to a string, as it is written without a null check. An option given twice keeps
// its last value, except --watch and --set, which add to a list. --help is not known here and
// would be refused like any other unknown word.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the word after the current option and moves i onto it, so the loop's own increment
    // then steps past both. The next word is taken whatever it looks like: in "--scene --frames"
    // the scene becomes "--frames".
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--frames") {
      // n is set only when toInt64 succeeds; the || keeps it from being read otherwise.
      int64_t n;
      if (!value(v)) return false;
      // The comma expression stores the message first and then returns false.
      if (!toInt64(v, n) || n < 0) return *error = "--frames takes a count >= 0", false;
      out.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      // 0 is allowed here, unlike for --dt.
      if (!toDouble(v, s) || s < 0) return *error = "--seconds takes a time >= 0", false;
      out.seconds = s;
    } else if (a == "--dt") {
      double s;
      if (!value(v)) return false;
      // The range is open at 0 and closed at 1: "0" is refused and "1" is accepted.
      if (!toDouble(v, s) || !(s > 0) || s > 1)
        return *error = "--dt takes a time in (0, 1]", false;
      out.dt = s;
    } else if (a == "--screen") {
      if (!value(v)) return false;
      // toSize fills the field directly, which is fine because it writes nothing on failure.
      if (!toSize(v, out.screen)) return *error = "--screen takes WxH, e.g. 1080x1920", false;
    } else if (a == "--input") {
      if (!value(v)) return false;
      out.input = v;
    } else if (a == "--trace") {
      if (!value(v)) return false;
      out.trace = v;
    } else if (a == "--seed") {
      int64_t n;
      if (!value(v)) return false;
      // The text is read as a signed number, so the largest seed that can be given is
      // 9223372036854775807, half the range of the field's cast.
      if (!toInt64(v, n) || n < 0) return *error = "--seed takes a whole number >= 0", false;
      out.seed = uint64_t(n);
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      out.assets = v;
    } else if (a == "--index") {
      int64_t n;
      if (!value(v)) return false;
      // The upper limit of 1000 also guarantees that the cast to int loses nothing.
      if (!toInt64(v, n) || n < 0 || n > 1000) return *error = "--index takes a build index", false;
      out.index = int(n);
    } else if (a == "--watch") {
      if (!value(v)) return false;
      out.watch.push_back(v);
    } else if (a == "--set") {
      if (!value(v)) return false;
      // Splits at the first equals sign, so a key cannot contain one: "a=b=3" leaves "b=3" as the
      // number and is refused.
      const size_t eq = v.find('=');
      int64_t n;
      // Refuses a missing sign, an empty key ("=5") and an empty number ("k="). The number is read
      // in 64 bits and then compared with the 32-bit limits, so "k=2147483648" is an error instead
      // of wrapping to a negative value in the cast below.
      if (eq == std::string::npos || eq == 0 || !toInt64(v.substr(eq + 1), n) || n < INT32_MIN ||
          n > INT32_MAX)
        return *error = "--set takes KEY=VALUE with a 32-bit whole number", false;
      out.set.emplace_back(v.substr(0, eq), int32_t(n));
    } else {
      *error = "unknown option " + a + " (see dashcut sim --help)";
      return false;
    }
  }
  // Tested after the loop so that the clash is found in whichever order the two options come.
  if (out.frames && out.seconds) return *error = "give --frames or --seconds, not both", false;
  return true;
}

// Follows the same walk as parseSimOptions with fewer options; run options such as --dt or --seed
// are refused here as unknown.
bool parseWindowOptions(const std::vector<std::string>& args, WindowOptions& out,
                        std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The message still names the option when the value is missing, since a refers to the option's
    // own word and i has not moved.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!toSize(v, out.size)) return *error = "--size takes WxH, e.g. 720x1280", false;
    } else if (a == "--fullscreen") {
      // The one option here that takes no value: in "--fullscreen 1" the 1 is looked at next and
      // refused as unknown.
      out.fullscreen = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      out.assets = v;
    } else {
      *error = "unknown option " + a + " (see dashcut --help)";
      return false;
    }
  }
  return true;
}

// Needs --out and checks its extension at the end, so an earlier bad option is reported before a
// missing or unusable file name.
bool parseShotOptions(const std::vector<std::string>& args, ShotOptions& out, std::string* error) {
  // Remembers whether a usable name was given, for the test after the loop.
  bool haveOut = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--scene") {
      if (!value(out.scene)) return false;
    } else if (a == "--index") {
      int64_t n;
      if (!value(v)) return false;
      if (!toInt64(v, n) || n < 0 || n > 1000) return *error = "--index takes a build index", false;
      out.index = int(n);
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!toDouble(v, s) || s < 0) return *error = "--seconds takes a time >= 0", false;
      out.seconds = s;
    } else if (a == "--dt") {
      double s;
      if (!value(v)) return false;
      if (!toDouble(v, s) || !(s > 0) || s > 1)
        return *error = "--dt takes a time in (0, 1]", false;
      out.dt = s;
    } else if (a == "--input") {
      if (!value(v)) return false;
      out.input = v;
    } else if (a == "--out") {
      if (!value(v)) return false;
      out.out = v;
      // An empty name counts as none given. With --out repeated the last one decides, so a later
      // empty name cancels an earlier good one.
      haveOut = !v.empty();
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!toSize(v, out.size)) return *error = "--size takes WxH, e.g. 720x1280", false;
    } else if (a == "--seed") {
      int64_t n;
      if (!value(v)) return false;
      if (!toInt64(v, n) || n < 0) return *error = "--seed takes a whole number >= 0", false;
      out.seed = uint64_t(n);
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      out.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      out.assets = v;
    } else {
      *error = "unknown option " + a + " (see dashcut shot --help)";
      return false;
    }
  }
  if (!haveOut)
    return *error = std::string("--out FILE is required (a ") + kImageExtensions + " file)", false;
  // Runs only when a name is present, so its message can quote what was given.
  if (!imageFormatOf(out.out))
    return *error = std::string("--out takes a ") + kImageExtensions + " file, got '" +
                    out.out.string() + "'",
           false;
  return true;
}

// No words at all is valid and leaves the struct as the caller made it.
bool parseEventsOptions(const std::vector<std::string>& args, EventsOptions& out,
                        std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir") {
      if (i + 1 >= args.size()) return *error = "--data-dir needs a value", false;
      // The increment skips the value, which would otherwise be read as an option in the next
      // round.
      out.dataDir = args[++i];
    } else {
      *error = "unknown option " + args[i] + " (see dashcut events --help)";
      return false;
    }
  }
  return true;
}

// The help functions return string literals, which live as long as the program and must not be
// freed. The text starts right after the opening parenthesis so that no blank line is printed
// first.
const char* mainHelp() {
  return R"(dashcut - tap the ground, dash, cut every enemy on the way.

usage:
  dashcut [options]             play in a window (where there is no display:
                                the demo headless, or the --scene as
                                `dashcut sim` plays it)
  dashcut sim [options]         run a scene headless at a fixed frame time
  dashcut shot --out FILE.png|FILE.jpg [options]
                                render one frame to a PNG or JPEG, offscreen
  dashcut check [FILE...]       check level scenes (all of the build when none)
  dashcut solve --scene N [options]
                                find taps that win a level
  dashcut demo [--levels N..M] [options]
                                play levels 1 to 5 headless with their
                                solutions, a line per level
  dashcut events [--data-dir DIR]
                                list the analytics outbox's events
  dashcut navmesh --out DIR     write each level's navmesh for the phone build
  dashcut CMD --help            the options of one command

Window options:
  --scene N|FILE     build index or scene file (default: build index 0); with
                     no display it plays headless for 10 s, as `dashcut sim`
                     plays it
  --size WxH         window size in pixels (default 720x1280, portrait)
  --fullscreen       the whole primary monitor
  --data-dir DIR     settings and analytics here (default: the player's; with
                     no display, a fresh temporary store)
  --assets DIR       the assets folder (default: the one beside the binary)
The mouse is the finger (a press is a tap); A, space, the arrows and WASD.

The player's data (settings, analytics outbox) lives in $DASHCUT_DATA_DIR, or
$XDG_DATA_HOME/dashcut, or ~/.local/share/dashcut.
)";
}

// The defaults and ranges in this text are typed by hand, so a change to a check in
// parseSimOptions, such as the (0, 1] of --dt, has to be repeated here.
const char* simHelp() {
  return R"(usage: dashcut sim [options]

Runs a scene without a window at a fixed frame time and writes what happens
to a trace (one JSON object per line). The same inputs give the same trace.

  --scene N|FILE     build index or scene file (default: build index 0)
  --index N          build index of a scene opened from a FILE (default: its
                     place in the build list, else 1)
  --frames N         run N frames
  --seconds S        run S seconds of unscaled time (default: 10 s)
  --dt S             frame time in seconds, in (0, 1] (default 1/60); each
                     frame is capped at 1/3 s as a real one is
  --screen WxH       virtual screen size in pixels (default 1080x1920)
  --input FILE       input script (JSON, see docs/levels.md)
  --trace FILE       write the trace here
  --watch PATH       add a pose line per frame for this object (repeatable)
  --seed N           random seed (default 1)
  --data-dir DIR     settings and analytics here (default: a fresh temporary
                     store, never the player's)
  --set KEY=VALUE    store a settings key before the run (repeatable)
  --assets DIR       the assets folder (default: the one beside the binary)
)";
}

// Describes the options of parseShotOptions. The accepted extensions are spelled out here, while
// the parser's messages take them from kImageExtensions, so a new format means editing both.
const char* shotHelp() {
  return R"(usage: dashcut shot --out FILE.png|FILE.jpg [options]

Runs a scene at a fixed frame time, as `dashcut sim` does, and renders the
frame at that moment to a PNG or JPEG file. Needs no display (EGL, offscreen).

  --scene N|FILE     build index or scene file (default: build index 0)
  --index N          build index of a scene opened from a FILE
  --seconds S        unscaled seconds to run before the frame (default 1)
  --dt S             frame time in seconds, in (0, 1] (default 1/60)
  --input FILE       input script (JSON, see docs/levels.md)
  --out FILE         where to write the picture (required): a .png, or a
                     .jpg or .jpeg (JPEG at quality 90); other names are
                     refused
  --size WxH         picture size in pixels (default 720x1280)
  --seed N           random seed (default 1)
  --data-dir DIR     settings and analytics here (default: a fresh temporary
                     store, never the player's)
  --assets DIR       the assets folder (default: the one beside the binary)
)";
}

// Goes with parseEventsOptions, whose message for an unknown option sends the user to this text.
const char* eventsHelp() {
  return R"(usage: dashcut events [--data-dir DIR]

Lists the events in the analytics outbox (events.jsonl) of the player's data
folder, or of DIR: a line per event (time in seconds since 1970, status,
p1, p2, session), then their count. Lines of the file that are not events,
such as a last line torn by a crash, are skipped and named on standard error.

  --data-dir DIR     the data folder (default: the player's, see dashcut --help)

Exit status: 0 when the outbox was read, or there is none yet ("no events
recorded"); 1 when DIR is missing or not a folder, or the outbox cannot be
read; 2 for bad options.
)";
}

}  // namespace dc
