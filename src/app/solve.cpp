/*
 * Searches for taps that win a level and writes them as an input script. The scene argument is
 * resolved to a file and build index, the search runs within its tap, time and thread limits, and
 * the winning taps become JSON text. That text is replayed before anything is written, so a win
 * that does not reproduce yields an error and no output. The script goes to a file or standard
 * output, while reports go to standard error, which keeps piped output pure JSON.
 */
#include "app/solve.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/assets_dir.h"
#include "app/solve_search.h"
#include "platform/level/level_loader.h"
#include "platform/storage/file_write.h"
#include "setup/scene_argument.h"

namespace dc {

namespace {

// The scene and its build index the way `dashcut sim --scene` picks them, so
// the replay plays the same level; only the levels' indices are taken.
bool resolveLevel(const std::string& scene, SolveLevel& level, std::string* error) {
  level.assetsDir = findAssets(std::nullopt);
  std::vector<std::string> list;
  if (!readBuildList(level.assetsDir, list, error)) return false;
  if (isBuildIndex(scene)) {
    const int index = std::stoi(scene);
    // Index 0 is in the build list but is not a level. With a list of four scenes, 1 to 3 pass,
    // and 0 and 4 are refused.
    if (index < 1 || size_t(index) >= list.size()) {
      *error = "no level at build index " + scene + " (the levels are 1 to " +
               std::to_string(list.size() - 1) + ")";
      return false;
    }
    level.sceneFile = list[size_t(index)];
    level.buildIndex = index;
    return true;
  }
  const SceneFile named = sceneFileArgument(scene, std::nullopt, level.assetsDir, list);
  level.sceneFile = named.file;
  level.buildIndex = named.buildIndex;
  return true;
}

// The shortest decimal that reads back as the same float, so the file says
// 2.5 where the solver tapped 2.5f and the replay taps exactly that.
std::string coordinate(float v) {
  if (v == 0) return "0";  // never "-0"
  char text[64];
  // Tries more decimals until the text reads back equal: 2.5 first prints as "2", which differs,
  // then as "2.5", which matches.
  for (int decimals = 0; decimals <= 9; ++decimals) {
    std::snprintf(text, sizeof text, "%.*f", decimals, double(v));
    if (std::strtof(text, nullptr) == v) return text;
  }
  // Reached by values too small for nine decimals, such as 1e-12. Nine significant digits are
  // enough to restore any finite float.
  std::snprintf(text, sizeof text, "%.9g", double(v));
  return text;
}

std::string solutionText(const std::vector<InputEntry>& taps) {
  std::string text = "[\n";
  for (size_t i = 0; i < taps.size(); ++i) {
    const InputEntry& e = taps[i];
    text += "  {\"frame\": " + std::to_string(e.frame.value_or(1)) + ", \"tapWorld\": [" +
            coordinate(e.world.x) + ", " + coordinate(e.world.y) + ", " + coordinate(e.world.z) +
            "]}";
    // JSON allows no trailing comma, so the last entry ends with a bare newline.
    text += i + 1 < taps.size() ? ",\n" : "\n";
  }
  return text + "]\n";
}

// Beside the file first, then over it: an old solution is replaced whole or
// not at all. Failures name the file asked for; the temporary is ours.
bool writeFile(const std::filesystem::path& file, const std::string& text, std::string* error) {
  // The same folder keeps both names on one file system, which rename needs to replace the target
  // in one step.
  const std::filesystem::path temporary = file.string() + ".tmp";
  std::error_code ec;
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  if (!out) {
    *error = cannotWrite(file, errno);
    return false;
  }
  out << text;
  // Closing flushes the buffer, so a full disk may show up only here; the stream is tested again
  // before the rename.
  out.close();
  if (!out) {
    // Saved first, because removing the temporary can overwrite errno.
    const int err = errno;
    std::filesystem::remove(temporary, ec);
    *error = cannotWrite(file, err);
    return false;
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    *error = cannotWrite(file, ec.value());
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

std::string plural(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void reportFailure(const std::string& scene, const SearchReport& r, double maxSeconds) {
  std::string why = "the best of " + plural(r.simulated, "sequence", "sequences") + " cuts " +
                    std::to_string(r.bestCut) + " of " + std::to_string(r.enemies) + " enemies";
  char limit[64];
  std::snprintf(limit, sizeof limit, "%g s", maxSeconds);
  // The time limit is named ahead of pruning when both apply. With neither, the message gives only
  // the best result.
  if (r.timedOut)
    why += std::string("; the search stopped at its time limit of ") + limit;
  else if (r.pruned)
    why += "; the most promising sequences were kept at each tap, not all of them";
  std::fprintf(stderr, "dashcut solve: level %s cannot be won in %s: %s\n", scene.c_str(),
               plural(r.budget, "tap", "taps").c_str(), why.c_str());
}

void reportWin(const std::string& scene, const SearchReport& r, int64_t winFrame, double dt,
               int jobs) {
  // The time is the frame number times the frame length: frame 120 at 1/60 s prints as 2.00 s.
  std::fprintf(stderr,
               "level %s: won in %s (budget %d); the win panel shows in frame %lld (%.2f s)\n",
               scene.c_str(), plural(int64_t(r.taps.size()), "tap", "taps").c_str(), r.budget,
               static_cast<long long>(winFrame), double(winFrame) * dt);
  std::fprintf(stderr, "searched %s on %s in %.2f s%s\n",
               plural(r.simulated, "sequence", "sequences").c_str(),
               plural(jobs, "thread", "threads").c_str(), r.seconds,
               r.timedOut ? "; the time ran out, so fewer taps may win" : "");
}

}  // namespace

int runSolve(const SolveOptions& options) {
  std::string error;
  SolveLevel level;
  if (!resolveLevel(options.scene, level, &error)) {
    std::fprintf(stderr, "dashcut solve: %s\n", error.c_str());
    return 1;
  }

  SearchLimits limits;
  limits.budget = options.budget.value_or(0);
  limits.maxSeconds = options.maxSeconds;
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  limits.jobs =
      options.jobs > 0 ? options.jobs : std::max(1, int(std::thread::hardware_concurrency()));
  const SearchReport report = searchLevel(level, limits);
  if (!report.error.empty()) {
    std::fprintf(stderr, "dashcut solve: %s\n", report.error.c_str());
    return 1;
  }
  if (!report.won) {
    reportFailure(options.scene, report, options.maxSeconds);
    return 1;
  }

  // What is written is what was checked: the text itself, parsed and played
  // as `dashcut sim --input` plays it.
  const std::string text = solutionText(report.taps);
  SolveScratch scratch(1);
  int64_t winFrame = 0;
  // The folder test comes first, so scratch[0] is used only once it exists.
  if (!scratch.made() || !replayWins(level, text, scratch[0], &winFrame, &error)) {
    std::fprintf(stderr, "dashcut solve: the win found does not replay: %s\n", error.c_str());
    return 1;
  }
  if (options.out) {
    if (!writeFile(*options.out, text, &error)) {
      std::fprintf(stderr, "dashcut solve: %s\n", error.c_str());
      return 1;
    }
  } else if (std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
    // fputs may only fill the buffer, so the flush is part of the test: a closed pipe or full disk
    // can surface there.
    std::fprintf(stderr, "dashcut solve: cannot write the input file to standard output\n");
    return 1;
  }
  // Reported last, so a win is announced only after the script has been delivered.
  reportWin(options.scene, report, winFrame, level.dt, limits.jobs);
  return 0;
}

}  // namespace dc
