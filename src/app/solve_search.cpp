#include "app/solve_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>
#include <tuple>

#include "app/solve_candidates.h"
#include "app/solve_workers.h"

namespace dc {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kNone = size_t(-1);

struct Node {
  std::vector<Vec3> plan;
  std::vector<NextTap> next;  // the candidates at its end
};

// The plans of one tap count, simulated in plan order by the workers.
struct Batch {
  std::vector<PlanResult> results;
  std::vector<char> ran;
  size_t firstWin = kNone;
  bool timedOut = false;
};

void lowerTo(std::atomic<size_t>& value, size_t candidate) {
  size_t seen = value.load();
  while (candidate < seen && !value.compare_exchange_weak(seen, candidate)) {
  }
}

// Each worker takes the next plan in order. A win ends the batch for the
// plans after it, but every plan before it still runs, so the win reported
// is the first in plan order whatever the number of workers.
Batch runBatch(SolveWorkers& workers, const std::vector<std::vector<Vec3>>& plans,
               Clock::time_point deadline) {
  Batch batch;
  batch.results.resize(plans.size());
  batch.ran.assign(plans.size(), 0);
  if (plans.empty()) return batch;
  std::atomic<size_t> next{0};
  std::atomic<size_t> firstWin{kNone};
  std::atomic<bool> timedOut{false};
  workers.run([&](SolveEngine& engine) {
    for (;;) {
      const size_t i = next.fetch_add(1);
      if (i >= plans.size() || i > firstWin.load()) return;
      if (Clock::now() >= deadline) {
        timedOut = true;
        return;
      }
      batch.results[i] = playPlan(engine, plans[i]);
      batch.ran[i] = 1;
      if (batch.results[i].end == RunEnd::Cleared) lowerTo(firstWin, i);
    }
  });
  batch.firstWin = firstWin.load();
  // A deadline that struck after the win mattered only for plans after it.
  batch.timedOut = timedOut.load() && batch.firstWin == kNone;
  return batch;
}

// Sequences that leave the same enemies standing with the hero on the same
// spot play on alike; one of them is enough.
std::string stateKey(const LevelState& s) {
  std::string key;
  auto cell = [&key](Vec3 p) {
    key += std::to_string(std::lround(p.x * 4));
    key += ',';
    key += std::to_string(std::lround(p.z * 4));
    key += '|';
  };
  cell(s.hero);
  for (const Vec3& e : s.enemies) cell(e);
  return key;
}

std::string planKey(const std::vector<Vec3>& plan) {
  std::string key;
  char text[96];
  for (const Vec3& p : plan) {
    std::snprintf(text, sizeof text, "%.9g,%.9g,%.9g;", double(p.x), double(p.y), double(p.z));
    key += text;
  }
  return key;
}

// One breadth-first pass: at most `width` sequences grown per tap count,
// each by its `taps` most promising candidates (0: all of them).
struct Pass {
  size_t width;
  size_t taps;
};

// Narrow passes first find a win quickly; wider ones then look for one
// with fewer taps, each only below the fewest found. The schedule is fixed,
// so a search that ends within its time writes the same file on any machine.
constexpr Pass kPasses[] = {{6, 8}, {30, 24}, {120, 60}, {300, 0}};

// What the passes share: every sequence played so far, by its taps.
class Search {
 public:
  Search(const SolveLevel& level, int jobs, Clock::time_point deadline, SearchReport& report)
      : deadline_(deadline), report_(report), dirs_(jobs) {
    if (dirs_.made()) workers_.emplace(level, dirs_, jobs);
  }

  bool ready() const { return workers_.has_value(); }
  // The level played to its first tap, whatever the time.
  PlanResult root() {
    PlanResult result;
    std::atomic<bool> played{false};
    workers_->run([&](SolveEngine& engine) {
      if (played.exchange(true)) return;
      result = playPlan(engine, {});
    });
    ++report_.simulated;
    return result;
  }
  // The first win of the pass in sequence order with at most `maxTaps`.
  std::optional<PlanResult> pass(const Pass& pass, const PlanResult& start, int maxTaps);

 private:
  // Plays the sequences not played before; every result in plan order
  // (null for those a win or the deadline skipped).
  std::vector<const PlanResult*> play(const std::vector<std::vector<Vec3>>& plans);
  std::vector<Node> grow(const Pass& pass, const std::vector<std::vector<Vec3>>& plans,
                         const std::vector<const PlanResult*>& results, int taps);

  Clock::time_point deadline_;
  SearchReport& report_;
  SolveScratch dirs_;
  std::optional<SolveWorkers> workers_;
  std::map<std::string, PlanResult> played_;
  std::map<std::string, int> reached_;  // state key -> fewest taps, within a pass
};

std::vector<const PlanResult*> Search::play(const std::vector<std::vector<Vec3>>& plans) {
  std::vector<const PlanResult*> results(plans.size(), nullptr);
  std::vector<std::vector<Vec3>> fresh;
  std::vector<size_t> freshAt;
  for (size_t i = 0; i < plans.size(); ++i) {
    auto known = played_.find(planKey(plans[i]));
    if (known != played_.end()) {
      results[i] = &known->second;
    } else {
      fresh.push_back(plans[i]);
      freshAt.push_back(i);
    }
  }
  Batch batch = runBatch(*workers_, fresh, deadline_);
  report_.timedOut = report_.timedOut || batch.timedOut;
  for (size_t k = 0; k < fresh.size(); ++k) {
    if (!batch.ran[k]) continue;
    ++report_.simulated;
    report_.bestCut = std::max(report_.bestCut, batch.results[k].state.enemiesCut);
    auto stored = played_.emplace(planKey(fresh[k]), std::move(batch.results[k])).first;
    results[freshAt[k]] = &stored->second;
  }
  return results;
}

// The sequences to grow by one tap: those that can still take one, in a
// state no sequence reached with as few taps, most promising first (fewest
// lines left to cover, then most enemies cut, then most lined up for the
// next dash), at most the pass's width.
std::vector<Node> Search::grow(const Pass& pass, const std::vector<std::vector<Vec3>>& plans,
                               const std::vector<const PlanResult*>& results, int taps) {
  struct Ranked {
    size_t at;
    std::tuple<int, int, int> rank;
  };
  std::vector<Ranked> order;
  for (size_t i = 0; i < plans.size(); ++i) {
    const PlanResult* r = results[i];
    if (!r || r->end != RunEnd::Ready || r->state.turns <= 0) continue;
    // Taps only grow within a pass: a state seen before was reached with as few.
    if (!reached_.emplace(stateKey(r->state), taps).second) continue;
    const LevelState& s = r->state;
    order.push_back({i, {linesToCover(s), -s.enemiesCut, -enemiesInLine(s)}});
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  if (order.size() > pass.width) {
    report_.pruned = true;
    order.resize(pass.width);
  }
  std::vector<Node> frontier;
  for (const Ranked& r : order) frontier.push_back({plans[r.at], results[r.at]->next});
  return frontier;
}

std::optional<PlanResult> Search::pass(const Pass& pass, const PlanResult& start, int maxTaps) {
  reached_.clear();
  // What a failure can claim is what the widest pass, the last, dropped.
  report_.pruned = false;
  std::vector<Node> frontier{{{}, start.next}};
  for (int taps = 1; taps <= maxTaps && !frontier.empty(); ++taps) {
    std::vector<std::vector<Vec3>> plans;
    for (const Node& node : frontier) {
      size_t count = node.next.size();
      if (pass.taps > 0 && count > pass.taps) {
        report_.pruned = true;
        count = pass.taps;
      }
      // An unseen point would be refused at once: it can neither clear nor
      // grow, so leaving it out changes no answer.
      for (size_t c = 0; c < count; ++c) {
        if (!node.next[c].onScreen) continue;
        plans.push_back(node.plan);
        plans.back().push_back(node.next[c].world);
      }
    }
    const std::vector<const PlanResult*> results = play(plans);
    for (const PlanResult* r : results)
      if (r && r->end == RunEnd::Cleared) return *r;
    if (report_.timedOut) return std::nullopt;
    if (taps < maxTaps) frontier = grow(pass, plans, results, taps);
  }
  return std::nullopt;
}

}  // namespace

SearchReport searchLevel(const SolveLevel& level, const SearchLimits& limits) {
  SearchReport report;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(limits.maxSeconds));
  const int jobs =
      limits.jobs > 0 ? limits.jobs : std::max(1, int(std::thread::hardware_concurrency()));
  Search search(level, jobs, deadline, report);
  if (!search.ready()) {
    report.error = "no folder for the runs' settings and events could be made";
    return report;
  }
  const PlanResult root = search.root();
  if (!root.error.empty()) {
    report.error = root.error;
    return report;
  }
  if (root.end != RunEnd::Ready) {
    report.error =
        level.sceneFile.string() + ": " +
        (root.state.enemies.empty() && root.state.enemiesCut == 0
             ? std::string("the level lists no enemies, and only a cut starts its ending")
             : std::string("the hero takes no tap at the level's start (the run is ") +
                   runEndName(root.end) + ")");
    return report;
  }
  report.enemies = int(root.state.enemies.size()) + root.state.enemiesCut;
  report.bestCut = root.state.enemiesCut;
  report.budget = limits.budget > 0 ? limits.budget : root.state.turns;

  for (const Pass& pass : kPasses) {
    const int maxTaps = report.won ? int(report.taps.size()) - 1 : report.budget;
    if (maxTaps < 1 || report.timedOut) break;
    if (auto win = search.pass(pass, root, maxTaps)) {
      report.won = true;
      report.taps = win->taps;
      report.clearFrame = win->lastFrame;
    }
  }
  report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return report;
}

}  // namespace dc
