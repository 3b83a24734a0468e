#include "app/solve_candidates.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace dc {

namespace {

// The hero's capsule (0.4) and an enemy's trigger (0.55) touch within 0.95 m
// of each other's axis; an enemy this close to a dash's line is surely cut.
constexpr float kLineWidth = 0.6f;
// Closer than this to a dash's path an enemy is counted as cut when taps
// are ranked (the simulation has the last word).
constexpr float kContact = 0.9f;
// Two enemies this close to a dash's line both touch the hero.
constexpr float kPairWidth = 0.85f;
// Past an enemy, so the dash goes through it rather than ending at its edge.
constexpr float kOvershoot = 1.0f;
// Behind the first enemy of a line, so the next dash runs along all of it.
constexpr float kRunUp = 1.5f;
// Beside a hazard, far enough that a dash past it does not touch it.
constexpr float kClearance = 1.8f;
// Points closer than this are one tap.
constexpr float kSamePoint = 0.05f;

Vec3 flat(Vec3 v) {
  return {v.x, 0, v.z};
}

// A unit vector on the ground from `from` towards `to`; none for points on
// top of each other.
std::optional<Vec3> groundDirection(Vec3 from, Vec3 to) {
  const Vec3 d = flat(to - from);
  const float length = glm::length(d);
  if (length < 0.1f) return std::nullopt;
  return d / length;
}

// How far along the line (`origin`, unit `u`) the point lies, and how far off it.
float along(Vec3 origin, Vec3 u, Vec3 p) {
  return glm::dot(flat(p - origin), u);
}
float off(Vec3 origin, Vec3 u, Vec3 p) {
  const Vec3 d = flat(p - origin);
  return glm::length(d - u * glm::dot(d, u));
}

float offSegment(Vec3 from, Vec3 to, Vec3 p) {
  const Vec3 d = flat(to - from), q = flat(p - from);
  const float length2 = glm::dot(d, d);
  const float t = length2 > 0 ? std::clamp(glm::dot(q, d) / length2, 0.0f, 1.0f) : 0;
  return glm::length(q - d * t);
}

// The most enemies on one line from `hero` through one of them.
int inLineFrom(Vec3 hero, const std::vector<Vec3>& enemies) {
  int best = 0;
  for (const Vec3& e : enemies) {
    const auto u = groundDirection(hero, e);
    if (!u) continue;
    int count = 0;
    for (const Vec3& f : enemies)
      if (off(hero, *u, f) <= kLineWidth && along(hero, *u, f) > 0) ++count;
    best = std::max(best, count);
  }
  return best;
}

// What a tap promises before it is played: the enemies its dash passes,
// and the most of the others lined up for the dash after it. A run-up cuts
// nothing and promises a whole line.
int promise(const LevelState& s, Vec3 tap) {
  std::vector<Vec3> left;
  for (const Vec3& e : s.enemies)
    if (offSegment(s.hero, tap, e) > kContact) left.push_back(e);
  return int(s.enemies.size() - left.size()) + inLineFrom(tap, left);
}

// Centimetres are plenty, and they keep the written input file readable.
float centimetres(float v) {
  return std::round(v * 100) / 100;
}

class Candidates {
 public:
  void add(Vec3 p) {
    p = {centimetres(p.x), p.y, centimetres(p.z)};
    for (const Vec3& q : points_)
      if (glm::length(flat(q - p)) < kSamePoint) return;
    points_.push_back(p);
  }
  std::vector<Vec3> take() { return std::move(points_); }

 private:
  std::vector<Vec3> points_;
};

// Dashes from the hero through an enemy and every enemy roughly on that
// line: to the farthest of them, a little beyond it, and to the aimed one
// alone when others stand further on.
void throughEnemies(const LevelState& s, Candidates& out) {
  for (const Vec3& e : s.enemies) {
    const auto u = groundDirection(s.hero, e);
    if (!u) continue;
    Vec3 farthest = e;
    for (const Vec3& f : s.enemies)
      if (off(s.hero, *u, f) <= kLineWidth && along(s.hero, *u, f) > along(s.hero, *u, farthest))
        farthest = f;
    const float reach = along(s.hero, *u, farthest);
    const Vec3 onLine = s.hero + *u * reach;
    out.add({onLine.x, farthest.y, onLine.z});
    const Vec3 beyond = s.hero + *u * (reach + kOvershoot);
    out.add({beyond.x, farthest.y, beyond.z});
    if (farthest != e) out.add(e);
  }
}

// Two enemies off any line through one of them: the line from the hero
// through their midpoint passes both at the same distance; when that is
// close enough, one dash past the farther cuts both.
void throughPairs(const LevelState& s, Candidates& out) {
  for (size_t i = 0; i < s.enemies.size(); ++i)
    for (size_t j = i + 1; j < s.enemies.size(); ++j) {
      const Vec3 e = s.enemies[i], f = s.enemies[j];
      const auto u = groundDirection(s.hero, (e + f) * 0.5f);
      if (!u || off(s.hero, *u, e) > kPairWidth || along(s.hero, *u, e) <= 0 ||
          along(s.hero, *u, f) <= 0)
        continue;
      const Vec3 farther = along(s.hero, *u, e) > along(s.hero, *u, f) ? e : f;
      const Vec3 beyond = s.hero + *u * (along(s.hero, *u, farther) + kOvershoot);
      out.add({beyond.x, farther.y, beyond.z});
    }
}

// Run-ups: a point behind the first enemy of a line of two or more, from
// which one dash runs along the whole line.
void runUps(const LevelState& s, Candidates& out) {
  for (const Vec3& e : s.enemies)
    for (const Vec3& f : s.enemies) {
      const auto v = groundDirection(e, f);
      if (!v) continue;
      bool first = true;
      for (const Vec3& g : s.enemies)
        if (g != e && off(e, *v, g) <= kLineWidth && along(e, *v, g) < 0) first = false;
      if (first) out.add(e - *v * kRunUp);
    }
}

// Side-steps: points on either side of a hazard, seen from the hero, for a
// path that bends around it.
void besideHazards(const LevelState& s, Candidates& out) {
  for (const Vec3& h : s.hazards) {
    const auto u = groundDirection(s.hero, h);
    if (!u) continue;
    const Vec3 side{-u->z, 0, u->x};
    out.add(h + side * kClearance);
    out.add(h - side * kClearance);
  }
}

}  // namespace

int enemiesInLine(const LevelState& state) {
  return inLineFrom(state.hero, state.enemies);
}

int linesToCover(const LevelState& state) {
  std::vector<Vec3> left = state.enemies;
  int lines = 0;
  while (!left.empty()) {
    // The line through two standing enemies that passes the most of them.
    std::vector<bool> best(left.size(), false);
    best[0] = true;
    size_t bestCount = 1;
    for (size_t i = 0; i < left.size(); ++i)
      for (size_t j = i + 1; j < left.size(); ++j) {
        const auto u = groundDirection(left[i], left[j]);
        if (!u) continue;
        std::vector<bool> on(left.size());
        size_t count = 0;
        for (size_t k = 0; k < left.size(); ++k) {
          on[k] = off(left[i], *u, left[k]) <= kLineWidth;
          count += on[k] ? 1 : 0;
        }
        if (count > bestCount) {
          bestCount = count;
          best = on;
        }
      }
    std::vector<Vec3> rest;
    for (size_t k = 0; k < left.size(); ++k)
      if (!best[k]) rest.push_back(left[k]);
    left = std::move(rest);
    ++lines;
  }
  return lines;
}

std::vector<Vec3> candidateTaps(const LevelState& state) {
  Candidates out;
  throughEnemies(state, out);
  throughPairs(state, out);
  runUps(state, out);
  besideHazards(state, out);
  std::vector<Vec3> taps = out.take();
  std::vector<std::pair<int, Vec3>> ranked;
  for (const Vec3& t : taps) ranked.push_back({promise(state, t), t});
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < taps.size(); ++i) taps[i] = ranked[i].second;
  return taps;
}

}  // namespace dc
