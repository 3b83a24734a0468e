// Level files: scenes and templates in JSON (the format is in docs/levels.md).
//
// A file that breaks the contract (malformed JSON, an unknown component or
// field, a wrong type, a reference that names nothing, an empty required
// reference, an asset path outside assets/, a component whose service the
// engine does not install) is refused whole with one message
//   "<file>: object '<id>': field '<Component>.<field>': <problem>"
// (the object and field parts left out where they do not apply; an object
// inside an instance is '<instance id>/<path>'): never a half-loaded scene,
// never a crash.
//
// A required reference (a reference field declared without kOptional) must
// be set by the file: leaving it out is refused as setting it to null is.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/scene.h"

namespace dc {

class Engine;
struct TemplatePlacement;

// Reads assets/build.json, {"scenes": ["scenes/loader.json", ...]}: the scene
// files by build index. `out` is left as it was when the file is refused.
bool readBuildList(const std::filesystem::path& assetsDir, std::vector<std::string>& out,
                   std::string* error);

// Parsed template files, shared by every scene of one engine.
class TemplateCache {
 public:
  // Nested instances deeper than this are refused (a chain of templates
  // placing templates; a template reaching itself is refused at any depth).
  static constexpr size_t kMaxDepth = 16;

  explicit TemplateCache(Engine& engine) : engine_(engine) {}
  // The template at `path` (relative to assets/), parsed and checked once,
  // ready to clone: every required reference set and each component's own
  // check passed. An empty Template and the message in `error` when refused.
  Template get(const std::string& path, std::string* error);
  // The template as its file holds it, for placing as an instance: the
  // instance's overrides may still set required references it leaves empty,
  // and the file placing it checks the result.
  Template getForInstance(const std::string& path, std::string* error);
  void clear() { cache_.clear(); }

 private:
  struct Entry {
    Template templ;
    bool checked = false;  // `get` has run the components' own checks
    std::string problem;   // why it cannot be cloned as it is (empty: it can)
  };
  Entry* load(const std::string& path, std::string* error);

  Engine& engine_;
  std::map<std::string, Entry> cache_;
  // Template files being read right now, outermost first (keys as `get`
  // stores them): an instance of one of these, or a template field naming
  // one, is refused as a cycle.
  std::vector<std::string> loading_;
};

// A scene file read and checked once, kept to build its scene again and again
// without reading the file (a level restarted many times: the solver's
// attempts). Built in the engine that read it: it names that engine's
// component types and templates.
class ParsedScene {
 public:
  ParsedScene() = default;
  explicit operator bool() const { return data_ != nullptr; }
  // The file as loadScene names it in messages and as the scene's path.
  const std::string& label() const { return label_; }

 private:
  friend class LevelLoader;
  std::shared_ptr<const TemplateData> data_;
  std::string label_;
};

class LevelLoader {
 public:
  // Builds a scene from a file: a relative path is read inside assets/, an
  // absolute one (named on the command line) as it is. Its components are
  // created with their field values set but have not registered yet: the
  // engine starts the scene. Null, with the message in `error`, when refused.
  static std::unique_ptr<Scene> loadScene(Engine& engine, const std::filesystem::path& file,
                                          int buildIndex, std::string* error);
  // loadScene in two halves: the file read and checked, kept; then its scene
  // built, as often as needed, each time what loadScene gives for the file.
  // Either half refuses (empty, null) with the message in `error`.
  static ParsedScene readScene(Engine& engine, const std::filesystem::path& file,
                               std::string* error);
  static std::unique_ptr<Scene> buildScene(Engine& engine, const ParsedScene& parsed,
                                           int buildIndex, std::string* error);
  // Checks a file as loadScene does, keeping nothing (`dashcut check`);
  // false with the message in `error` when refused.
  static bool checkFile(Engine& engine, const std::filesystem::path& file, std::string* error);
  // Builds a template's objects in a scene (Scene::instantiate calls this):
  // the root at the given world pose with its own scale, children at their
  // local poses, under `parent` when given. References inside the template
  // point at the clone's own objects. Every field and reference is set before
  // any of the clone's components registers; in a running scene they all
  // register (awake) before this returns. An empty template gives an empty
  // object and a log line.
  static GameObject& instantiate(Scene& scene, const Template& templ, Vec3 position, Quat rotation,
                                 GameObject* parent);

  // Names a referenced object in written files; an empty string (or no
  // function) writes the reference as null.
  using ObjectIds = std::function<std::string(const GameObject&)>;
  // A component's declared fields as the JSON object a level file holds under
  // "fields", in declared order: reading it back gives the same values. Empty
  // when the component's type is not registered.
  static std::string writeComponentFields(const ComponentRegistry& registry,
                                          const Component& component, const ObjectIds& ids = {});

 private:
  friend class TemplateCache;
  // Builds a description into a fresh scene and runs each component's own
  // check; null with the message in `error` when one refuses.
  static std::unique_ptr<Scene> buildChecked(Engine& engine, const TemplateData& data,
                                             int buildIndex, std::string scenePath,
                                             std::string* error);
  // Makes the described objects in `scene` (a clone when `place` is given)
  // and returns them in description order.
  static std::vector<GameObject*> build(Scene& scene, const TemplateData& data,
                                        const TemplatePlacement* place);
};

}  // namespace dc
