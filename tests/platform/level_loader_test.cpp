// Level files: refusals, template instances, run-time clones, writing back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/level/level_loader.h"
#include "support/engine_fixture.h"

namespace dc {
namespace {

namespace fs = std::filesystem;

// Default assets folder of Levels. Tests that need files of their own make a TempDir and pass that
// instead, or write a scene into the data folder and load it by its path on disk.
const fs::path kLevels = fs::path(DASHCUT_TEST_DATA) / "levels";

// The simplest component with a value. "default" stands when neither the file nor an override
// gives a label, so a test can tell a field left alone from one that was set.
class Marker : public Component {
 public:
  std::string label = "default";
  static void declareFields(FieldList<Marker>& f) { f.add("label", &Marker::label); }
  // An empty string means the fields are accepted; other text becomes the tail of the refusal,
  // after "component 'Marker': ". Since "bad" is an ordinary string to the field reader, a refusal
  // of it can come from this check alone, also when the value arrives through an override.
  std::string validateFields() { return label == "bad" ? "the label may not be \"bad\"" : ""; }
};

// Records whether its references were set by the time it registered.
class Needy : public Component {
 public:
  Ref<GameObject> target;
  Ref<Marker> marker;
  bool targetAtAwake = false;
  bool markerAtAwake = false;
  // The two references differ on purpose. A target left out or null refuses the file; a marker may
  // be either, because of kOptional. A Needy with no fields is therefore the shortest way to write
  // an incomplete object or template.
  static void declareFields(FieldList<Needy>& f) {
    f.add("target", &Needy::target);
    f.add("marker", &Needy::marker, kOptional);
  }
  // Copies the state of both references at this moment. Looking at target and marker after loading
  // could not tell a reference set before awake from one filled in later; the flags can.
  void awake() override {
    targetAtAwake = bool(target);
    markerAtAwake = bool(marker);
  }
};

class Spawner : public Component {
 public:
  // Required, as it has no kOptional. Naming a template here also makes the loader check that the
  // template can be cloned as it stands, so a field pointing at an incomplete one refuses the
  // scene.
  Template coin;
  static void declareFields(FieldList<Spawner>& f) { f.add("coin", &Spawner::coin); }
};

// One field of every kind.
class Probe : public Component {
 public:
  // The initial values matter: a Probe given no fields keeps them, and the round trip of defaults
  // writes exactly these and reads them back.
  int32_t count = 0;
  float speed = 0;
  bool flag = false;
  std::string text;
  AssetPath model;
  Vec2 size{0};
  Vec3 offset{0};
  Color tint;
  LayerMask mask;
  std::vector<std::string> names;
  std::vector<float> weights;
  Ref<GameObject> object;
  std::vector<Ref<GameObject>> objects;
  Ref<Marker> marker;
  Template effect;
  // Fields are written back in this order, and the writing test compares positions in the text.
  // The single references are optional so that an object may carry a Probe with one field or none;
  // the list of references needs no such mark, as an empty list is accepted.
  static void declareFields(FieldList<Probe>& f) {
    f.add("count", &Probe::count);
    f.add("speed", &Probe::speed);
    f.add("flag", &Probe::flag);
    f.add("text", &Probe::text);
    f.add("model", &Probe::model);
    f.add("size", &Probe::size);
    f.add("offset", &Probe::offset);
    f.add("tint", &Probe::tint);
    f.add("mask", &Probe::mask);
    f.add("names", &Probe::names);
    f.add("weights", &Probe::weights);
    f.add("object", &Probe::object, kOptional);
    f.add("objects", &Probe::objects);
    f.add("marker", &Probe::marker, kOptional);
    f.add("effect", &Probe::effect, kOptional);
  }
};

// The stream is a temporary, so it is flushed and closed at the end of its statement and the
// loader can read the file at once. Binary mode keeps the bytes as given, which the broken UTF-8
// case needs. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// An engine reading level files from `assets`, with the test components.
struct Levels {
  // Declared before the engine because the engine's configuration takes its path. Members are
  // destroyed in reverse order, so the folder also outlives the engine.
  test::TempDir data;
  Engine engine;
  explicit Levels(const fs::path& assets = kLevels) : engine(config(data.path(), assets)) {
    // Capture starts before a scene is loaded, so a test can search the events of a whole run. The
    // test components are registered here too, since level files name component types by these
    // strings.
    engine.trace().capture();
    auto& r = engine.components();
    r.add<Marker>("Marker");
    r.add<Needy>("Needy");
    r.add<Spawner>("Spawner");
    r.add<Probe>("Probe");
  }
  // Static because it runs in the constructor's initializer list, while the engine it configures
  // does not exist yet.
  static EngineConfig config(const fs::path& dataDir, const fs::path& assets) {
    EngineConfig c = test::testConfig(dataDir);
    c.assetsDir = assets;
    return c;
  }
  // Loads and starts a scene; fails the test when it is refused.
  Scene& start(const std::string& file) {
    // The refusal text is printed when loading fails, so a broken data file names its own problem.
    // The frame is run before the scene is taken from the engine, and the build index is 1.
    std::string error;
    EXPECT_TRUE(engine.loadSceneNow(file, 1, &error)) << error;
    engine.runFrame(1.0 / 60);
    return *engine.scene();
  }
};

// Finds an object by its path of names and returns its component of type T. Names, not ids, make
// up the path: in kEnemy the child has the id "body" but is found as "Body". An object without a
// name is found by its id.
template <class T>
T& component(Scene& scene, const std::string& path) {
  GameObject* o = scene.find(path);
  EXPECT_NE(o, nullptr) << path;
  T* c = o ? o->getComponent<T>() : nullptr;
  EXPECT_NE(c, nullptr) << path;
  return *c;
}

// [SECTION] Refusals

struct BadFile {
  // Printed with each failed expectation, as the cases share one loop and a line number would not
  // tell them apart.
  const char* what;
  // Maps a path under the assets folder to the text of that file. A case about templates lists
  // them here beside the scene that places them.
  std::map<std::string, std::string> files;  // scenes/bad.json is the one loaded
  // Looked for anywhere in the refusal. A case that starts with the file name pins the chain from
  // scene to template to object; one that starts later leaves the front open.
  const char* message;                       // a fragment of the refusal
};

// A template with one root and one child. The root's Needy names the child by its id, "body",
// while paths from outside use its name, "Body". The root carries no Marker and there is no
// "Legs", which the cases about bad overrides depend on.
const std::string kEnemy =
    R"({"objects": [{"id": "root", "components": [{"type": "Needy", "fields": {"target": "body"}}]},
                    {"id": "body", "name": "Body", "parent": "root",
                     "components": [{"type": "Marker"}]}]})";

// Takes the inside of the objects list, so several objects are passed as one string with commas
// between them.
std::string scene(const std::string& objects) {
  return "{\"objects\": [" + objects + "]}";
}
// Takes the inside of the fields braces. For example, "count": 2.5 becomes one object 'a' whose
// Probe has the fields {"count": 2.5}. The refusals for such files therefore speak of object 'a'
// and 'Probe.count'.
std::string probe(const std::string& fields) {
  return scene(R"({"id": "a", "components": [{"type": "Probe", "fields": {)" + fields + "}}]}");
}

// Runs from syntax through structure, fields, references and hierarchy to templates and overrides.
// Some values sit just past one check: 1e999 overflows a double and fails as JSON, while 1e39 is a
// valid double but too large for a float, so the field refuses it; 3000000000 is past the int32
// maximum of 2147483647. The list nested 100000 deep must be described by its outer level, "a list
// of 1", and the long string must be cut short, so that a message stays small whatever the file
// holds.
const std::vector<BadFile> kBadFiles = {
    {"malformed JSON",
     {{"scenes/bad.json", "{\"objects\": [\n  {\"id\": \"a\",, }]}"}},
     "scenes/bad.json: malformed JSON: parse error at line 2"},
    {"number too big for JSON",
     {{"scenes/bad.json", probe(R"("speed": 1e999)")}},
     "scenes/bad.json: malformed JSON: number overflow parsing '1e999' (at byte"},
    {"broken UTF-8",
     {{"scenes/bad.json", probe("\"text\": \"\xff\"")}},
     "invalid string: ill-formed UTF-8 byte; last read: '\"?'"},
    {"not an object", {{"scenes/bad.json", "[]"}}, "scenes/bad.json: expected a JSON object"},
    {"objects not a list",
     {{"scenes/bad.json", R"({"objects": {}})"}},
     "expected an \"objects\" list"},
    {"object not an object", {{"scenes/bad.json", scene("5")}}, "objects[0]: expected an object"},
    {"object without id",
     {{"scenes/bad.json", scene(R"({"name": "x"})")}},
     "objects[0]: expected an \"id\" string"},
    {"unknown key",
     {{"scenes/bad.json", scene(R"({"id": "a", "positon": [0, 0, 0]})")}},
     "object 'a': unknown key 'positon'"},
    {"unknown component",
     {{"scenes/bad.json", scene(R"({"id": "a", "components": [{"type": "Nope"}]})")}},
     "scenes/bad.json: object 'a': unknown component type 'Nope'"},
    {"unknown field",
     {{"scenes/bad.json", probe(R"("nope": 1)")}},
     "scenes/bad.json: object 'a': field 'Probe.nope': unknown field"},
    {"float for int",
     {{"scenes/bad.json", probe(R"("count": 2.5)")}},
     "field 'Probe.count': expected an integer, got 2.5"},
    {"int out of range",
     {{"scenes/bad.json", probe(R"("count": 3000000000)")}},
     "field 'Probe.count': integer out of range"},
    {"float out of range",
     {{"scenes/bad.json", probe(R"("speed": 1e39)")}},
     "field 'Probe.speed': number out of range"},
    {"string for bool",
     {{"scenes/bad.json", probe(R"("flag": "yes")")}},
     "field 'Probe.flag': expected true or false"},
    {"vector too short",
     {{"scenes/bad.json", probe(R"("offset": [1, 2])")}},
     "field 'Probe.offset': expected [x, y, z]"},
    {"colour too long",
     {{"scenes/bad.json", probe(R"("tint": [1, 1, 1, 1, 1])")}},
     "field 'Probe.tint': expected [r, g, b] or [r, g, b, a]"},
    {"layer out of range",
     {{"scenes/bad.json", probe(R"("mask": [2, 40])")}},
     "field 'Probe.mask': layer 40 is not in 0..31"},
    {"deeply nested value",
     {{"scenes/bad.json",
       probe("\"count\": " + std::string(100000, '[') + std::string(100000, ']'))}},
     "field 'Probe.count': expected an integer, got a list of 1"},
    {"long string in a message",
     {{"scenes/bad.json", probe("\"count\": \"" + std::string(5000, 'x') + "\"")}},
     "expected an integer, got \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
    {"null for a number",
     {{"scenes/bad.json", probe(R"("speed": null)")}},
     "field 'Probe.speed': expected a number"},
    {"bad position",
     {{"scenes/bad.json", scene(R"({"id": "a", "position": [0, "1", 0]})")}},
     "object 'a': \"position\": expected [x, y, z]"},
    {"layer of object",
     {{"scenes/bad.json", scene(R"({"id": "a", "layer": 32})")}},
     "object 'a': \"layer\" must be an integer in 0..31"},
    {"asset outside assets",
     {{"scenes/bad.json", probe(R"("model": "../secret.txt")")}},
     "field 'Probe.model': asset path \"../secret.txt\" refused"},
    {"absolute asset",
     {{"scenes/bad.json", probe(R"("model": "/etc/passwd")")}},
     "field 'Probe.model': asset path \"/etc/passwd\" refused: absolute"},
    {"reference to nothing",
     {{"scenes/bad.json",
       scene(R"({"id": "a", "components": [{"type": "Needy", "fields": {"target": "ghost"}}]})")}},
     "object 'a': field 'Needy.target': reference to unknown object 'ghost'"},
    {"bad path into instance",
     {{"templates/enemy.json", kEnemy},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/enemy.json"},
                {"id": "a", "components": [{"type": "Needy",
                 "fields": {"target": {"id": "e", "path": "Body/Nope"}}}]})")}},
     "object 'a': field 'Needy.target': no object at path 'Body/Nope' in 'e'"},
    {"component reference without the component",
     {{"scenes/bad.json", scene(R"({"id": "b"}, {"id": "a", "components": [{"type": "Needy",
                "fields": {"target": "b", "marker": "b"}}]})")}},
     "object 'a': field 'Needy.marker': object 'b' has no component 'Marker'"},
    {"component reference of the wrong type",
     {{"scenes/bad.json",
       scene(R"({"id": "b", "components": [{"type": "Probe"}, {"type": "Marker"}]},
                {"id": "a", "components": [{"type": "Needy",
                 "fields": {"target": "b", "marker": {"id": "b", "component": "Probe"}}}]})")}},
     "field 'Needy.marker': component 'Probe' is not 'Marker'"},
    {"required reference null",
     {{"scenes/bad.json",
       scene(R"({"id": "a", "components": [{"type": "Needy", "fields": {"target": null}}]})")}},
     "scenes/bad.json: object 'a': field 'Needy.target': required reference is empty"},
    {"required reference never set",
     {{"scenes/bad.json", scene(R"({"id": "a", "components": [{"type": "Needy"}]})")}},
     "scenes/bad.json: object 'a': field 'Needy.target': required reference is not set"},
    {"required template never set",
     {{"scenes/bad.json", scene(R"({"id": "a", "components": [{"type": "Spawner"}]})")}},
     "field 'Spawner.coin': required reference is not set"},
    {"required reference left unset by an instance",
     {{"templates/hud.json", scene(R"({"id": "hud", "components": [{"type": "Needy"}]})")},
      {"scenes/bad.json", scene(R"({"id": "h", "instance": "templates/hud.json"})")}},
     "scenes/bad.json: object 'h': field 'Needy.target': required reference is not set"},
    {"incomplete template cloned at run time",
     {{"templates/hud.json", scene(R"({"id": "hud", "components": [{"type": "Needy"}]})")},
      {"scenes/bad.json", scene(R"({"id": "a", "components": [{"type": "Spawner",
                 "fields": {"coin": "templates/hud.json"}}]})")}},
     "object 'a': field 'Spawner.coin': templates/hud.json: object 'hud': field 'Needy.target': "
     "required reference is not set"},
    {"duplicate id",
     {{"scenes/bad.json", scene(R"({"id": "a"}, {"id": "a"})")}},
     "scenes/bad.json: object 'a': duplicate id"},
    {"unknown parent",
     {{"scenes/bad.json", scene(R"({"id": "a", "parent": "zz"})")}},
     "object 'a': unknown parent 'zz'"},
    {"parent cycle",
     {{"scenes/bad.json",
       scene(
           R"({"id": "a", "parent": "c"}, {"id": "b", "parent": "a"}, {"id": "c", "parent": "b"})")}},
     "object 'a': parent cycle"},
    {"own parent",
     {{"scenes/bad.json", scene(R"({"id": "a", "parent": "a"})")}},
     "object 'a': parent cycle"},
    {"missing template",
     {{"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/none.json"})")}},
     "scenes/bad.json: object 'e': templates/none.json: no such file"},
    {"template outside assets",
     {{"scenes/bad.json", scene(R"({"id": "e", "instance": "../enemy.json"})")}},
     "object 'e': ../enemy.json: asset path \"../enemy.json\" refused"},
    {"template placing itself",
     {{"templates/self.json",
       scene(R"({"id": "r"}, {"id": "me", "instance": "templates/self.json", "parent": "r"})")},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/self.json"})")}},
     "scenes/bad.json: object 'e': templates/self.json: object 'me': template cycle: "
     "templates/self.json -> templates/self.json"},
    {"template field naming its own template",
     {{"templates/spawn.json", scene(R"({"id": "r", "components": [{"type": "Spawner",
                 "fields": {"coin": "templates/spawn.json"}}]})")},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/spawn.json"})")}},
     "templates/spawn.json: object 'r': field 'Spawner.coin': template cycle: "
     "templates/spawn.json -> templates/spawn.json"},
    {"template with two roots",
     {{"templates/two.json", scene(R"({"id": "r"}, {"id": "s"})")},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/two.json"})")}},
     "templates/two.json: a template has one root object; 'r' and 's' both have no parent"},
    {"broken template",
     {{"templates/broken.json", scene(R"({"id": "r", "components": [{"type": "Nope"}]})")},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/broken.json"})")}},
     "scenes/bad.json: object 'e': templates/broken.json: object 'r': unknown component type"},
    {"override of an unknown field",
     {{"templates/enemy.json", kEnemy},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/enemy.json", "overrides": [
                 {"path": "Body", "component": "Marker", "field": "lable", "value": "x"}]})")}},
     "object 'e/Body': field 'Marker.lable': unknown field"},
    {"override at a bad path",
     {{"templates/enemy.json", kEnemy},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/enemy.json", "overrides": [
                 {"path": "Legs", "component": "Marker", "field": "label", "value": "x"}]})")}},
     "object 'e': override: no object at path 'Legs'"},
    {"override of a missing component",
     {{"templates/enemy.json", kEnemy},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/enemy.json", "overrides": [
                 {"component": "Marker", "field": "label", "value": "x"}]})")}},
     "object 'e': override: no component 'Marker' on this object"},
    {"override of the wrong type",
     {{"templates/enemy.json", kEnemy},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/enemy.json", "overrides": [
                 {"path": "Body", "component": "Marker", "field": "label", "value": 5}]})")}},
     "object 'e/Body': field 'Marker.label': expected a string, got 5"},
    {"component's own check",
     {{"scenes/bad.json",
       scene(R"({"id": "a", "components": [{"type": "Marker", "fields": {"label": "bad"}}]})")}},
     "scenes/bad.json: object 'a': component 'Marker': the label may not be \"bad\""},
    {"own check failing through an override",
     {{"templates/enemy.json", kEnemy},
      {"scenes/bad.json", scene(R"({"id": "e", "instance": "templates/enemy.json", "overrides": [
                 {"path": "Body", "component": "Marker", "field": "label", "value": "bad"}]})")}},
     "scenes/bad.json: object 'e/Body': component 'Marker': the label may not be \"bad\""},
};

TEST(LevelLoader, RefusesEachBrokenFileWithOneMessage) {
  // Each case gets its own folder and engine, so a template cached for one case cannot answer for
  // the next. Expectations rather than assertions let the remaining cases run after a failure.
  for (const BadFile& bad : kBadFiles) {
    test::TempDir assets;
    for (const auto& [name, text] : bad.files) writeFile(assets.path() / name, text);
    Levels levels(assets.path());
    std::string error;
    // Checks the file without giving the engine a scene. The same file then goes through
    // loadSceneNow, so both ways in have to refuse it.
    EXPECT_FALSE(LevelLoader::checkFile(levels.engine, "scenes/bad.json", &error)) << bad.what;
    EXPECT_NE(error.find(bad.message), std::string::npos)
        << bad.what << "\n  expected: " << bad.message << "\n  got:      " << error;
    // The engine never gets a half-loaded scene either.
    error.clear();
    // The text was cleared before this call, so finding it filled again shows that this refusal
    // wrote its own message.
    EXPECT_FALSE(levels.engine.loadSceneNow("scenes/bad.json", 1, &error)) << bad.what;
    EXPECT_FALSE(error.empty()) << bad.what;
    // A frame is run before looking, so a scene that had been queued in spite of the refusal would
    // have had its chance to appear.
    levels.engine.runFrame(1.0 / 60);
    EXPECT_EQ(levels.engine.scene(), nullptr) << bad.what;
  }
}

TEST(LevelLoader, RefusesTemplatesNestedTooDeep) {
  test::TempDir assets;
  // One template more than the limit. With the limit of 16 named in the message, n is 17 and the
  // files are t0 to t16.
  const size_t n = TemplateCache::kMaxDepth + 1;
  // Each template is a root with an instance of the next one under it; the last, t16, is a lone
  // root and ends the chain. Placing t0 thus nests 17 templates.
  for (size_t i = 0; i < n; ++i) {
    std::string objects = R"({"id": "r"})";
    if (i + 1 < n)
      objects += R"(, {"id": "next", "parent": "r", "instance": "templates/t)" +
                 std::to_string(i + 1) + ".json\"}";
    writeFile(assets.path() / ("templates/t" + std::to_string(i) + ".json"), scene(objects));
  }
  writeFile(assets.path() / "scenes/bad.json",
            scene(R"({"id": "e", "instance": "templates/t0.json"})"));
  Levels levels(assets.path());
  std::string error;
  EXPECT_FALSE(LevelLoader::checkFile(levels.engine, "scenes/bad.json", &error));
  EXPECT_NE(error.find("templates nest deeper than 16"), std::string::npos) << error;

  // One level less is fine.
  writeFile(assets.path() / "scenes/ok.json",
            scene(R"({"id": "e", "instance": "templates/t1.json"})"));
  // Starting from t1 leaves 16 templates, exactly the limit. The same engine is used, so this also
  // shows that the refusal of t0 does not spoil later loads of the templates it went through.
  EXPECT_TRUE(LevelLoader::checkFile(levels.engine, "scenes/ok.json", &error)) << error;
}

TEST(LevelLoader, RefusesATemplateCycleThroughAnotherTemplate) {
  Levels levels;
  // The scene lies in the data folder and is passed by its path on disk, while the template it
  // names is still looked up in the assets folder. The shared level data needs no deliberately
  // broken scene this way.
  writeFile(levels.data.path() / "cycle.json",
            scene(R"({"id": "x", "instance": "templates/loop_a.json"})"));
  std::string error;
  EXPECT_FALSE(LevelLoader::checkFile(levels.engine, levels.data.path() / "cycle.json", &error));
  // The message lists the whole way round, from the first template back to itself, so both files
  // of the loop are named. A check against the direct parent alone would miss this cycle.
  EXPECT_NE(error.find("template cycle: templates/loop_a.json -> templates/loop_b.json -> "
                       "templates/loop_a.json"),
            std::string::npos)
      << error;
}

TEST(LevelLoader, RefusesAScenePathOutsideAssets) {
  Levels levels;
  std::string error;
  // From the assets folder this path leads back to a scene other tests load, so the file exists.
  // It is refused for stepping out with "..", not for being missing.
  EXPECT_FALSE(LevelLoader::checkFile(levels.engine, "../levels/scenes/instances.json", &error));
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

// [SECTION] Instances and references

TEST(LevelLoader, InstancesGetTheirOverridesAndOwnInternalReferences) {
  Levels levels;
  Scene& s = levels.start("scenes/instances.json");

  // A child listed before its parent still ends up under it.
  GameObject* hero = s.find("Hero");
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(s.find("Hero/Hat"), nullptr);
  EXPECT_EQ(hero->tag(), "Player");
  EXPECT_EQ(hero->layer(), 8);
  EXPECT_NEAR(glm::length(hero->position() - Vec3(1, 0, -2)), 0, 1e-5);
  EXPECT_NEAR(glm::length(hero->forward() - kRight), 0, 1e-5);

  // The template's own references point into each clone, not into the other.
  GameObject* sword1 = s.find("enemy1/Body/Sword");
  // The same path below two instances. Comparing each Needy with the sword of its own instance
  // would catch a clone that still points into the template or into its sibling.
  GameObject* sword2 = s.find("Second/Body/Sword");
  ASSERT_NE(sword1, nullptr);
  ASSERT_NE(sword2, nullptr);
  auto& needy1 = component<Needy>(s, "enemy1");
  auto& needy2 = component<Needy>(s, "Second");
  EXPECT_EQ(needy1.target.get(), sword1);
  EXPECT_EQ(needy2.target.get(), sword2);
  EXPECT_EQ(needy1.marker.get(), s.find("enemy1/Body/Trigger")->getComponent<Marker>());
  EXPECT_EQ(needy2.marker.get(), s.find("Second/Body/Trigger")->getComponent<Marker>());
  EXPECT_EQ(s.find("enemy1")->tag(), "EnemyRoot");
  EXPECT_EQ(s.find("enemy1/Body/Trigger")->layer(), 3);
  EXPECT_NEAR(glm::length(s.find("Second/Body")->position() - Vec3(3, 1, 5)), 0, 1e-5);

  // Overrides change one instance only.
  EXPECT_EQ(component<Marker>(s, "enemy1/Body/Trigger").label, "default");
  EXPECT_EQ(component<Marker>(s, "Second/Body/Trigger").label, "second");

  // References from the scene into instances.
  auto& heroNeedy = component<Needy>(s, "Hero");
  // One component reaches into two instances: its target is an object of enemy1, while the label
  // "second" shows that its marker belongs to the other one.
  EXPECT_EQ(heroNeedy.target.get(), s.find("enemy1/Body/Trigger"));
  ASSERT_TRUE(heroNeedy.marker);
  EXPECT_EQ(heroNeedy.marker->label, "second");
  // Taken from the flags set in awake, so the references into other instances were already
  // resolved when Hero's component registered, not patched in afterwards.
  EXPECT_TRUE(heroNeedy.targetAtAwake);
  EXPECT_TRUE(heroNeedy.markerAtAwake);

  // An override pointing out of the instance, under a parent, inactive.
  GameObject* enemy3 = s.find("Hero/enemy3");
  ASSERT_NE(enemy3, nullptr);
  EXPECT_FALSE(enemy3->activeSelf());
  // Compared with the hero itself: the override names an object of the placing scene, so it has to
  // be resolved there and not among the instance's own objects.
  EXPECT_EQ(enemy3->getComponent<Needy>()->target.get(), hero);
  // A required reference the template leaves to its instances.
  EXPECT_EQ(component<Needy>(s, "hud").target.get(), hero);
}

TEST(LevelLoader, NestedInstancesTakeOverridesFromEveryLevel) {
  Levels levels;
  Scene& s = levels.start("scenes/instances.json");
  GameObject* sword = s.find("squad/leader/Body/Sword");
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(component<Marker>(s, "squad/leader/Body/Trigger").label, "leader");
  EXPECT_EQ(component<Marker>(s, "squad/leader/Body/Sword").label, "squad sword");
  // The flag reaches the sword from outside the nested instance and the leader reaches it from
  // within. Both must end at the same object, so the nested template is built once per squad and
  // references from either level agree on it.
  EXPECT_EQ(component<Needy>(s, "squad/Flag").target.get(), sword);
  EXPECT_EQ(component<Needy>(s, "squad/leader").target.get(), sword);
  EXPECT_NEAR(glm::length(s.find("squad/leader/Body")->position() - Vec3(2, 1, 0)), 0, 1e-5);
}

TEST(LevelLoader, TemplatesAreReadOncePerEngine) {
  Levels levels;
  std::string error;
  // The two paths differ in spelling only. The cache has to bring "templates/./coin.json" to the
  // plain form before looking it up, or the file would be read twice.
  Template a = levels.engine.templates().get("templates/coin.json", &error);
  Template b = levels.engine.templates().get("templates/./coin.json", &error);
  ASSERT_TRUE(a) << error;
  // Compares addresses, not contents: both handles share one description. Two separate readings of
  // the same file would fail here.
  EXPECT_EQ(a.data(), b.data());
  EXPECT_EQ(a.path(), "templates/coin.json");
  // A template whose required reference is left to instances cannot be cloned.
  EXPECT_FALSE(levels.engine.templates().get("templates/hud.json", &error));
  EXPECT_NE(error.find("required reference is not set"), std::string::npos) << error;
}

// A level restarted from its kept description: built again and again with
// nothing read from disk, each build a scene of its own objects.
TEST(LevelLoader, AParsedSceneBuildsItsSceneAgainWithoutItsFile) {
  test::TempDir assets;
  const fs::path file = assets.path() / "scenes/kept.json";
  writeFile(file, scene(R"({"id": "hero", "name": "Hero", "components": [
                             {"type": "Marker", "fields": {"label": "as read"}}]},
                           {"id": "flag", "name": "Flag", "components": [
                             {"type": "Needy", "fields": {"target": "hero"}}]})"));
  Levels levels(assets.path());
  std::string error;
  // The reading half: the file is parsed and kept, and no scene is started yet. The path stays
  // with the result as its label, which later becomes the path of the built scene.
  const ParsedScene parsed = LevelLoader::readScene(levels.engine, "scenes/kept.json", &error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_EQ(parsed.label(), "scenes/kept.json");
  // What the file says now no longer matters, nor whether it is there.
  writeFile(
      file,
      scene(R"({"id": "hero", "components": [{"type": "Marker", "fields": {"label": "bad"}}]})"));
  // The file was first rewritten with a label that Marker refuses and without the flag, then
  // removed. A build that went back to the disk would have nothing to read.
  fs::remove(file);

  // Two rounds, because a first build could use up or alter the description and still succeed. The
  // second has to find it unchanged.
  for (int build = 0; build < 2; ++build) {
    ASSERT_TRUE(levels.engine.loadSceneNow(parsed, 2, &error)) << error;
    levels.engine.runFrame(1.0 / 60);
    Scene& s = *levels.engine.scene();
    EXPECT_EQ(s.buildIndex(), 2);
    EXPECT_EQ(s.path(), "scenes/kept.json");
    GameObject* hero = s.find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(component<Marker>(s, "Hero").label, "as read") << "build " << build;
    // The hero is looked up afresh in each round. A reference remembered from the first build
    // would point at an object of the replaced scene and differ from it.
    EXPECT_EQ(component<Needy>(s, "Flag").target.get(), hero);
  }
  // A file that is not there is refused by the reading half, by name.
  EXPECT_FALSE(LevelLoader::readScene(levels.engine, "scenes/kept.json", &error));
  EXPECT_NE(error.find("scenes/kept.json"), std::string::npos) << error;
}

TEST(LevelLoader, RunTimeClonesOfACachedTemplateReferToThemselves) {
  Levels levels;
  Scene& s = levels.start("scenes/instances.json");
  const Template& coin = component<Spawner>(s, "Hero").coin;
  ASSERT_TRUE(coin);
  // The field holds the engine's cached description, not a copy read for this component, so
  // cloning from it needs no second reading.
  EXPECT_EQ(coin.data(), levels.engine.templates().get("templates/coin.json", nullptr).data());

  GameObject* hero = s.find("Hero");
  GameObject& c1 = s.instantiate(coin, Vec3(5, 0, 0), eulerDegrees(Vec3(0, 90, 0)));
  // The hero is moved and turned, yet the clone is expected at (-5, 0, 0) in the world. The pose
  // given is therefore a world pose even with a parent; taken as local it would land elsewhere.
  GameObject& c2 = s.instantiate(coin, Vec3(-5, 0, 0), kIdentity, hero);
  GameObject* shine1 = c1.findChild("Shine");
  GameObject* shine2 = c2.findChild("Shine");
  ASSERT_NE(shine1, nullptr);
  ASSERT_NE(shine2, nullptr);
  auto* n1 = c1.getComponent<Needy>();
  auto* n2 = c2.getComponent<Needy>();
  // As with instances in a file, each clone's references lead to its own child. With both clones
  // alive, a reference shared between them would show at once.
  EXPECT_EQ(n1->target.get(), shine1);
  EXPECT_EQ(n2->target.get(), shine2);
  EXPECT_EQ(n2->marker.get(), shine2->getComponent<Marker>());
  // Registered at once, with every reference already set.
  EXPECT_TRUE(n1->targetAtAwake);
  // No frame is run between cloning and these checks, so awake must have been called inside
  // instantiate, after the references were set.
  EXPECT_TRUE(n1->markerAtAwake);
  // The root at the given world pose with its own scale; children at their
  // local poses.
  EXPECT_NEAR(glm::length(c1.position() - Vec3(5, 0, 0)), 0, 1e-5);
  // The quarter turn about y leaves an upward offset alone, so the child stands straight above its
  // root: (5, 0, 0) plus one unit up.
  EXPECT_NEAR(glm::length(shine1->position() - Vec3(5, 1, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::length(c1.lossyScale() - Vec3(2)), 0, 1e-5);
  EXPECT_EQ(c2.parent(), hero);
  EXPECT_NEAR(glm::length(c2.position() - Vec3(-5, 0, 0)), 0, 1e-5);
}

// A clone made ahead and revealed later stands where a clone made then would,
// registered once, and neither its hiding nor its showing is traced.
TEST(LevelLoader, AHiddenCloneIsRevealedAsACloneMadeAtThatMomentWouldBe) {
  Levels levels;
  Scene& s = levels.start("scenes/instances.json");
  const Template& coin = component<Spawner>(s, "Hero").coin;
  ASSERT_TRUE(coin);
  GameObject* hero = s.find("Hero");
  // Length of the trace so far. The search at the end starts here, which leaves out what loading
  // the scene put into it.
  const size_t tracedBefore = levels.engine.trace().captured().size();

  GameObject& hidden = s.instantiateHidden(coin, hero);
  auto* needy = hidden.getComponent<Needy>();
  ASSERT_NE(needy, nullptr);
  EXPECT_TRUE(needy->targetAtAwake) << "registered as a clone is, every reference set";
  EXPECT_FALSE(hidden.activeSelf());
  // The child is not switched off itself for this to hold; it is hidden through its root, so
  // revealing the root is enough to bring it back.
  EXPECT_FALSE(hidden.findChild("Shine")->activeInHierarchy());
  // Lets a frame pass while the clone is hidden, so the reveal is truly a later moment than the
  // making.
  levels.engine.runFrame(1.0 / 60);

  const Vec3 at{-5, 0, 3};
  const Quat turn = eulerDegrees(Vec3(0, 90, 0));
  s.reveal(hidden, at, turn);
  // The yardstick: a clone made now with the same pose and parent. The hidden one is compared with
  // it rather than with fixed numbers.
  GameObject& made = s.instantiate(coin, at, turn, hero);
  EXPECT_TRUE(hidden.activeInHierarchy());
  EXPECT_EQ(hidden.parent(), hero);
  // Exact equality, with no tolerance. Both ways must reach the local pose through the same
  // arithmetic, since even a rounding difference would make a revealed clone stand apart from a
  // fresh one.
  EXPECT_EQ(hidden.localPosition(), made.localPosition());
  EXPECT_EQ(hidden.localRotation(), made.localRotation());
  EXPECT_EQ(hidden.localScale(), made.localScale());
  EXPECT_EQ(hidden.findChild("Shine")->position(), made.findChild("Shine")->position());
  // Searches from the noted length onward. Hiding, revealing and the ordinary clone all fall into
  // that stretch, and none may leave an event of this kind.
  EXPECT_EQ(levels.engine.trace().captured().find(R"("kind":"active")", tracedBefore),
            std::string::npos);
}

TEST(LevelLoader, AComponentReferenceMayNameItsType) {
  Levels levels;
  writeFile(levels.data.path() / "named.json",
            scene(R"({"id": "b", "components": [{"type": "Probe"}, {"type": "Marker"}]},
                     {"id": "a", "components": [{"type": "Needy", "fields": {
                       "target": "b", "marker": {"id": "b", "component": "Marker"}}}]})"));
  std::string error;
  // Returns the built scene to the caller, and its objects can be looked up straight away. The
  // Probe comes before the Marker on 'b', so taking the first component of the object would give
  // the wrong one.
  auto s = LevelLoader::loadScene(levels.engine, levels.data.path() / "named.json", 1, &error);
  ASSERT_NE(s, nullptr) << error;
  EXPECT_EQ(s->find("a")->getComponent<Needy>()->marker.get(),
            s->find("b")->getComponent<Marker>());
}

// [SECTION] Writing back

TEST(LevelLoader, WrittenFieldsReadBackTheSame) {
  Levels levels;
  Scene& s = levels.engine.startEmptyScene();
  // This scene is made in code, with the same objects and components as the file written further
  // down, so that the references can be resolved by the same ids there.
  GameObject& other = s.createObject("other");
  other.addComponent<Probe>();
  Marker& marker = other.addComponent<Marker>();
  GameObject& third = s.createObject("third");
  GameObject& o = s.createObject("probe");
  Probe& p = o.addComponent<Probe>();
  p.count = -123456;
  // Has no exact binary form; the nearest float is about 0.3000000119. The writer should give the
  // short "0.3", which still reads back as the same float.
  p.speed = 0.3f;
  p.flag = true;
  p.text = "héllo \"quoted\"";
  p.model = {"models/hero.glb"};
  p.size = Vec2(1.5f, -2);
  p.offset = Vec3(0.1f, 1e-7f, 3e8f);
  p.tint = Color{0.2f, 0.4f, 0.6f, 0.8f};
  // Bits 0, 8 and 31, that is both ends of the layer range. The top bit would be lost or turn
  // negative if the mask passed through a signed 32-bit number.
  p.mask.bits = 0x80000101u;
  p.names = {"a", "", "c"};
  // A third has no finite decimal form, so this shows that enough digits are written for the float
  // to come back exactly.
  p.weights = {1.0f / 3, 2, -0.5f};
  p.object = other;
  // Listed against their order of creation, so a list written or read in scene order would come
  // back swapped.
  p.objects = {Ref<GameObject>(third), Ref<GameObject>(other)};
  p.marker = marker;
  p.effect = levels.engine.templates().get("templates/coin.json", nullptr);
  ASSERT_TRUE(p.effect);

  // The writer asks this for the id of each object a reference points to. Names serve here because
  // the file below gives its objects those same names as ids.
  const auto ids = [](const GameObject& g) { return g.name(); };
  const std::string fields = LevelLoader::writeComponentFields(levels.engine.components(), p, ids);
  // Declared order, readable numbers.
  EXPECT_LT(fields.find("\"count\""), fields.find("\"speed\""));
  EXPECT_LT(fields.find("\"marker\""), fields.find("\"effect\""));
  // The comma belongs to the search: without it "0.30000001" would match as well.
  EXPECT_NE(fields.find("\"speed\":0.3,"), std::string::npos) << fields;

  writeFile(levels.data.path() / "round.json",
            scene(R"({"id": "other", "components": [{"type": "Probe"}, {"type": "Marker"}]},
                     {"id": "third"},
                     {"id": "probe", "components": [{"type": "Probe", "fields": )" +
                  fields + "}]}"));
  std::string error;
  auto loaded = LevelLoader::loadScene(levels.engine, levels.data.path() / "round.json", 1, &error);
  ASSERT_NE(loaded, nullptr) << error << "\n" << fields;
  const Probe& q = *loaded->find("probe")->getComponent<Probe>();
  EXPECT_EQ(q.count, p.count);
  // Compared exactly, as are the vectors, colour and weights: text that is merely close to the
  // value would drift with each save and load.
  EXPECT_EQ(q.speed, p.speed);
  EXPECT_EQ(q.flag, p.flag);
  EXPECT_EQ(q.text, p.text);
  EXPECT_EQ(q.model.value, p.model.value);
  EXPECT_EQ(q.size, p.size);
  EXPECT_EQ(q.offset, p.offset);
  EXPECT_EQ(q.tint, p.tint);
  EXPECT_EQ(q.mask, p.mask);
  EXPECT_EQ(q.names, p.names);
  EXPECT_EQ(q.weights, p.weights);
  // References are compared with the loaded scene's objects, not with the originals. They were
  // written as ids and must be resolved anew among the objects of the file.
  EXPECT_EQ(q.object.get(), loaded->find("other"));
  ASSERT_EQ(q.objects.size(), 2u);
  EXPECT_EQ(q.objects[0].get(), loaded->find("third"));
  EXPECT_EQ(q.objects[1].get(), loaded->find("other"));
  EXPECT_EQ(q.marker.get(), loaded->find("other")->getComponent<Marker>());
  EXPECT_EQ(q.effect.data(), p.effect.data());
  // Writing the loaded component gives the same text again.
  EXPECT_EQ(LevelLoader::writeComponentFields(levels.engine.components(), q, ids), fields);
}

TEST(LevelLoader, DefaultsAndEmptyReferencesRoundTrip) {
  Levels levels;
  Scene& s = levels.engine.startEmptyScene();
  Probe& p = s.createObject("probe").addComponent<Probe>();
  // No function for ids is passed, as this Probe refers to no object.
  const std::string fields = LevelLoader::writeComponentFields(levels.engine.components(), p);
  // The written text carries its own outer braces and probe() adds a pair, so the first and last
  // characters are cut off: "{x}" has size 3, and substr(1, 1) leaves "x".
  writeFile(levels.data.path() / "defaults.json", probe(fields.substr(1, fields.size() - 2)));
  std::string error;
  auto loaded =
      LevelLoader::loadScene(levels.engine, levels.data.path() / "defaults.json", 1, &error);
  ASSERT_NE(loaded, nullptr) << error << "\n" << fields;
  const Probe& q = *loaded->find("a")->getComponent<Probe>();
  // The loaded object is called 'a' and the first one "probe", but the fields do not mention their
  // owner, so the texts can be compared directly.
  EXPECT_EQ(LevelLoader::writeComponentFields(levels.engine.components(), q), fields);
  EXPECT_FALSE(q.object);
  EXPECT_FALSE(q.effect);
}

TEST(LevelLoader, ReferencesIntoInstancesAreWrittenWithAPath) {
  Levels levels;
  Scene& s = levels.engine.startEmptyScene();
  GameObject& target = s.createObject("Sword");
  Needy& n = s.createObject("n").addComponent<Needy>();
  n.target = target;
  // The answer alone decides what is written; the target is really a root object named "Sword".
  // The text is split at its first slash: "enemy1" becomes the id and "Body/Sword" the path inside
  // that instance. The unset marker is written as null rather than left out.
  const std::string fields = LevelLoader::writeComponentFields(
      levels.engine.components(), n, [](const GameObject&) { return "enemy1/Body/Sword"; });
  EXPECT_EQ(fields, R"({"target":{"id":"enemy1","path":"Body/Sword"},"marker":null})");
}

// [SECTION] Build list

TEST(LevelLoader, ReadsTheBuildListAndLeavesItOnRefusal) {
  test::TempDir assets;
  writeFile(assets.path() / "build.json", R"({"scenes": ["scenes/loader.json", "scenes/a.json"]})");
  std::vector<std::string> list;
  std::string error;
  ASSERT_TRUE(readBuildList(assets.path(), list, &error)) << error;
  EXPECT_EQ(list, (std::vector<std::string>{"scenes/loader.json", "scenes/a.json"}));

  // The first case has a good path before the bad entry. A reader that filled the caller's list as
  // it went would leave one scene in it, which the size check after each refusal would catch.
  const std::vector<std::pair<std::string, std::string>> bad = {
      {R"({"scenes": ["scenes/a.json", 3]})", "build.json: each scene must be a path string"},
      {R"({"scenes": ["../a.json"]})", "build.json: asset path \"../a.json\" refused"},
      {R"({"levels": []})", "build.json: expected {\"scenes\": [...]}"},
      {R"({"scenes": [)", "build.json: malformed JSON"},
  };
  for (const auto& [text, message] : bad) {
    writeFile(assets.path() / "build.json", text);
    EXPECT_FALSE(readBuildList(assets.path(), list, &error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << error;
    // Still the two scenes from the good file: a refused list leaves the caller with the one it
    // had.
    EXPECT_EQ(list.size(), 2u);
  }
  // A missing file is a refusal like the others, with its own words, and does not count as an
  // empty list.
  fs::remove(assets.path() / "build.json");
  EXPECT_FALSE(readBuildList(assets.path(), list, &error));
  EXPECT_NE(error.find("build.json: no such file"), std::string::npos) << error;
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
}  // namespace dc
