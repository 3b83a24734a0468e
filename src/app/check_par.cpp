// The level's par against its committed solution: the stars of a win are
// counted from `par`, so a par that drifts from the fewest taps known to win
// gives three stars too easily or never.
#include <filesystem>
#include <string>

#include "app/check_rules.h"
#include "app/input_script.h"
#include "play/tap_controller.h"

namespace dc {

void checkPar(const TapController& hero, const std::filesystem::path& assetsDir, int buildIndex,
              Findings& out) {
  const std::string name = "solutions/" + std::to_string(buildIndex) + ".json";
  const std::filesystem::path file = assetsDir / name;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;  // nothing committed to hold it to
  InputScript script;
  std::string error;
  if (!loadInputScript(file, script, &error)) {
    out.add(name + " cannot be read to hold TapController.par to it: " + error);
    return;
  }
  int32_t taps = 0;
  for (const InputEntry& entry : script.entries)
    taps += entry.type == InputEntry::Type::Tap || entry.type == InputEntry::Type::TapWorld;
  if (taps != hero.par)
    out.add(hero.gameObject(), "TapController.par is " + std::to_string(hero.par) +
                                   ", but the committed solution " + name + " wins in " +
                                   std::to_string(taps) + " taps (par is that number)");
}

}  // namespace dc
