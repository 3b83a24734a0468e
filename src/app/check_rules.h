// The level contract behind `dashcut check`: what the game's code expects of
// a scene beyond what the loader already refuses (docs/check.md lists it).
//
// Every rule reads a scene that is loaded but has not started: no component
// has registered or first run, and no frame has passed, so what is checked is
// the level data as the first frame will find it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/math.h"

namespace dc {

class Animator;
class GameManager;
class GameObject;
class Scene;
class TapController;
class UiManager;

// The problems of one scene, each one line without the file:
// "<object path>: <what is wrong>", or "<what is wrong>" for the scene as a whole.
class Findings {
 public:
  void add(std::string what) { lines_.push_back(std::move(what)); }
  void add(const GameObject& at, const std::string& what);
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Which objects of a scene are active in the hierarchy, worked out once for
// all of them: each object's answer is its own flag and its parent's answer,
// so the whole scene costs one step per object however deep its tree (asking
// each object would walk up to its root every time). The rules read an
// unstarted scene, which nothing changes while they run.
class ActiveObjects {
 public:
  explicit ActiveObjects(const Scene& scene);
  // An object not in the scene's list is asked directly.
  bool operator()(const GameObject& object) const;

 private:
  std::unordered_map<const GameObject*, bool> active_;
};

// The rules of a level scene (one with a TapController) and of the loader
// scene (build index 0).
void checkLevel(Scene& scene, Findings& out);
void checkLoader(const Scene& scene, Findings& out);

// Parts of the level rules, one file each: the hero's own values, the
// components around it (camera, trail, HUD, registry), the enemies it must
// cut, and the walk to the exit on the navmesh.
void checkHero(const TapController& hero, Findings& out);
void checkWiring(Scene& scene, const TapController& hero, const UiManager* hud,
                 const GameManager* registry, Findings& out);
void checkEnemies(const Scene& scene, const ActiveObjects& active, const TapController& hero,
                  Findings& out);
void checkWalkOut(Scene& scene, const TapController& hero, const GameManager& registry,
                  Findings& out);
// The par of the level at `buildIndex` against the taps of its committed
// solution, assets/solutions/<buildIndex>.json, when there is one.
void checkPar(const TapController& hero, const std::filesystem::path& assetsDir, int buildIndex,
              Findings& out);

// --- helpers the rules share

// An object named in a line: its path in quotes.
std::string quoted(const GameObject& object);
// A number or a point as a line shows it: "0.3", "(2, 0, 13)".
std::string number(float value);
std::string point(Vec3 p);
bool isUnder(const GameObject& object, const GameObject& ancestor);
// A trigger collider among the object's own components: contacts need a
// trigger on one side, and the hero's collider is solid.
bool hasTrigger(const GameObject& object);
// A preset tween of that id among the object's own components (what
// TweenPreset::restartById restarts).
bool hasPreset(const GameObject& object, std::string_view id);
// Adds a line for each trigger and flag the animator's controller lacks.
void requireParameters(const Animator& animator, const std::vector<std::string>& triggers,
                       const std::vector<std::string>& flags, Findings& out);

}  // namespace dc
