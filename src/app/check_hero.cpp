// The hero's own values: what TapController holds when the level starts and
// the parts of the hero it drives.
#include <string>

#include "app/check_rules.h"
#include "platform/animation/animation.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// The counters of one attempt start from nothing; the HUD shows the editor
// values as the moves spent and the enemies cut so far.
void checkStartValues(const TapController& hero, Findings& out) {
  const GameObject& h = hero.gameObject();
  if (hero.turns < 1)
    out.add(h, "TapController.turns is " + std::to_string(hero.turns) +
                   ": the first tap would fail the level (the move budget is at least 1)");
  const std::pair<const char*, int32_t> counters[] = {
      {"moves", hero.moves}, {"enemyKilled", hero.enemyKilled}, {"coinsEarned", hero.coinsEarned}};
  for (const auto& [name, value] : counters)
    if (value != 0)
      out.add(h, std::string("TapController.") + name + " is " + std::to_string(value) +
                     " (0 at the start)");
  if (!(hero.dashSpeed > 0))
    out.add(h, "TapController.dashSpeed is " + number(hero.dashSpeed) +
                   " (the duration of a dash in seconds, above 0)");
  if (hero.feverMode) out.add(h, "TapController.feverMode is set (clear at the start)");
  if (const GameObject* marker = hero.tempIndicator.get())
    out.add(h, "TapController.tempIndicator is " + quoted(*marker) +
                   " (empty at the start: the first tap would hide it as an old marker)");
}

// The agent walks the hero out only once the clear sequence enables it.
// Its level value is read through the field declaration, as the loader
// wrote it: the component's own flag changes only when it registers.
void checkAgent(const TapController& hero, Findings& out) {
  const NavMeshAgent* agent = hero.gameObject().getComponent<NavMeshAgent>();
  if (!agent) return;
  const ComponentType* type = hero.engine().components().find(typeid(NavMeshAgent));
  const FieldInfo* field = type ? type->field("enabled") : nullptr;
  if (!field || field->kind != FieldKind::Bool) return;
  const bool enabled = *static_cast<const bool*>(field->address(const_cast<NavMeshAgent&>(*agent)));
  if (enabled)
    out.add(hero.gameObject(),
            "NavMeshAgent.enabled is set (held disabled until the clear sequence enables it)");
}

}  // namespace

void checkHero(const TapController& hero, Findings& out) {
  const GameObject& h = hero.gameObject();
  checkStartValues(hero, out);
  // The loader refuses a hero without an Animator; its controller must
  // carry the names the controller sets.
  if (const Animator* animator = h.getComponent<Animator>())
    requireParameters(*animator, {contract::kHitTrigger, contract::kExitTrigger},
                      {contract::kRunBool}, out);
  checkAgent(hero, out);
  // The failure sequences detach the sword from the hero.
  if (const GameObject* sword = hero.sword.get(); sword && !isUnder(*sword, h))
    out.add(h, "TapController.sword " + quoted(*sword) + " is not under the hero");
  if (const GameObject* fire = hero.fireParticles.get(); fire && fire->activeInHierarchy())
    out.add(h, "TapController.fireParticles " + quoted(*fire) +
                   " is shown at the start (fever shows it)");
}

}  // namespace dc
