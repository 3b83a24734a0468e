// The names the game and the tools share, held to the shipped assets. The
// game and the checker read them from one header and cannot disagree with
// each other, but both would miss together a template, level or controller
// that renames one: a hazard would no longer be a hazard, the door would stay
// shut, and nothing would say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "play/level_contract.h"

namespace dc::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What a name names ("tag", "preset", ...) and the name itself.
using Name = std::pair<std::string, std::string>;

const fs::path kAssets = DASHCUT_SOURCE_ASSETS;

json readJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}

// The files a scene loads: the templates it instances, the effects and
// controllers its fields name, each an asset path ending in ".json".
void collectReferences(const json& j, std::vector<std::string>& out) {
  if (j.is_string() && j.get<std::string>().ends_with(".json")) out.push_back(j);
  if (j.is_structured())
    for (const json& child : j) collectReferences(child, out);
}

// The tags, preset ids and button bindings that a scene or template gives
// its objects, at any depth.
void collectObjectNames(const json& j, std::set<Name>& out) {
  if (j.is_object()) {
    if (const auto tag = j.find("tag"); tag != j.end() && tag->is_string())
      out.insert({"tag", tag->get<std::string>()});
    const std::string type = j.value("type", "");
    const json fields = j.value("fields", json::object());
    if (type == "TweenPreset") out.insert({"preset", fields.value("id", "")});
    if (type == "Button")
      out.insert({"button", fields.value("component", "") + "." + fields.value("operation", "")});
  }
  if (j.is_structured())
    for (const json& child : j) collectObjectNames(child, out);
}

void collectParameters(const json& controller, std::set<Name>& out) {
  const json parameters = controller.value("parameters", json::object());
  for (const json& trigger : parameters.value("triggers", json::array()))
    out.insert({"trigger", trigger.get<std::string>()});
  const json flags = parameters.value("bools", json::object());
  for (const auto& flag : flags.items()) out.insert({"bool", flag.key()});
}

// The names given by the build's scenes and by everything they load, and by
// nothing else: the showcase and the sandbox carry tags of their own that
// would hide a rename in a level's template.
std::set<Name> shippedNames() {
  std::vector<std::string> pending = readJson(kAssets / "build.json")["scenes"];
  std::set<std::string> seen;
  std::set<Name> names;
  while (!pending.empty()) {
    const std::string file = pending.back();
    pending.pop_back();
    if (!seen.insert(file).second) continue;
    const json j = readJson(kAssets / file);
    if (file.starts_with("animators/")) {
      collectParameters(j, names);
      continue;
    }
    collectObjectNames(j, names);
    collectReferences(j, pending);
  }
  return names;
}

TEST(LevelContract, EveryNameTheAssetsMustWriteIsInTheShippedLevels) {
  const Name contract[] = {
      {"tag", contract::kGroundTag},
      {"tag", contract::kEnemyTag},
      {"tag", contract::kBarrelTag},
      {"tag", contract::kObstacleTag},
      {"trigger", contract::kHitTrigger},
      {"trigger", contract::kExitTrigger},
      {"bool", contract::kRunBool},
      {"trigger", contract::kFallTrigger},
      {"preset", contract::kCutPreset},
      {"preset", contract::kOpenPreset},
      {"preset", contract::kFeverPreset},
      {"preset", contract::kNormalPreset},
      {"button", std::string(contract::kHudComponent) + "." + contract::kContinueOperation},
  };
  const std::set<Name> shipped = shippedNames();
  for (const auto& [kind, name] : contract)
    EXPECT_TRUE(shipped.contains({kind, name}))
        << "no " << kind << " '" << name << "' in the build's scenes or what they load";
}

}  // namespace
}  // namespace dc::test
