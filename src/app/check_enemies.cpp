// The enemies: every enemy root of the level listed once in the hero's
// `allEnemies`, each built as a cut expects it (a child trigger tagged
// "Enemy", its Enemy component, the coin burst and the fall).
#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/check_rules.h"
#include "effects/cash_generator.h"
#include "platform/animation/animation.h"
#include "platform/core/scene.h"
#include "platform/time/tween_preset.h"
#include "play/enemy.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// A burst drops five coins, one on each marker from `currentPos` on.
constexpr size_t kCoinsPerBurst = 5;

// What a cut takes for the enemy root: the contact collider's parent.
const GameObject* contactRoot(const GameObject& o) {
  return o.compareTag(contract::kEnemyTag) ? o.parent() : &o;
}

// The objects the level plays as enemies, whether or not the list names them:
// parents of "Enemy" contacts, holders of a coin burst, owners of an Enemy.
std::vector<const GameObject*> enemyRoots(const Scene& scene, const ActiveObjects& active) {
  std::vector<const GameObject*> roots;
  std::unordered_set<const GameObject*> noted;
  auto note = [&](const GameObject* root) {
    if (root && noted.insert(root).second) roots.push_back(root);
  };
  for (const auto& o : scene.objects()) {
    if (!active(*o)) continue;
    if (o->compareTag(contract::kEnemyTag) || o->getComponent<Enemy>()) note(contactRoot(*o));
    if (o->getComponent<CashGenerator>()) note(o.get());
  }
  return roots;
}

// The child a cut comes through; a contact deeper down would make the cut
// take its parent, not the enemy root, off the list.
const GameObject* findContact(const GameObject& root, Findings& out) {
  const GameObject* solid = nullptr;
  for (size_t i = 0; i < root.childCount(); ++i) {
    const GameObject* c = root.child(i);
    if (!c->compareTag(contract::kEnemyTag)) continue;
    if (hasTrigger(*c)) return c;
    solid = c;
  }
  if (solid)
    out.add(*solid, std::string("tagged '") + contract::kEnemyTag +
                        "' but has no trigger collider: the hero can never cut it");
  else
    out.add(root, std::string("no child with a trigger collider tagged '") + contract::kEnemyTag +
                      "': the hero can never cut it");
  return nullptr;
}

void checkEnemyComponent(const GameObject& root, const GameObject& contact, Findings& out) {
  const Enemy* enemy = contact.getComponentInParent<Enemy>();
  const GameObject* owner = enemy ? &enemy->gameObject() : nullptr;
  if (owner != &contact && owner != &root) {
    out.add(root, "no Enemy component on its contact " + quoted(contact) + " or on the root" +
                      (owner ? " (the nearest is on " + quoted(*owner) + ")" : std::string()));
    return;
  }
  if (const TweenPreset* sword = enemy->sword.get();
      sword && !hasPreset(sword->gameObject(), contract::kCutPreset))
    out.add(*owner, "Enemy.sword " + quoted(sword->gameObject()) + " has no preset tween '" +
                        contract::kCutPreset + "'");
  if (enemy->Level.empty()) out.add(*owner, "Enemy.Level is empty (the label's text)");
}

void checkCoinBurst(const GameObject& root, Findings& out) {
  const CashGenerator* cash = root.getComponent<CashGenerator>();
  if (!cash) {
    out.add(root, "no CashGenerator on the enemy root (a cut bursts its coins)");
    return;
  }
  if (cash->currentPos != 0)
    out.add(root, "CashGenerator.currentPos is " + std::to_string(cash->currentPos) +
                      " (0 at the start)");
  const size_t from = size_t(std::max(cash->currentPos, 0));
  const size_t markers = cash->positions.size() > from ? cash->positions.size() - from : 0;
  if (markers < kCoinsPerBurst) {
    out.add(root,
            "CashGenerator.positions has " + std::to_string(markers) + " markers (at least 5)");
    return;
  }
  for (size_t i = from; i < from + kCoinsPerBurst; ++i)
    if (!cash->positions[i])
      out.add(root, "CashGenerator.positions entry " + std::to_string(i) + " is empty");
}

void checkStructure(const GameObject& root, const ActiveObjects& active, Findings& out) {
  if (!active(root)) {
    out.add(root,
            "listed in TapController.allEnemies but inactive: it can never be cut, and "
            "the level never clears");
    return;
  }
  if (const GameObject* contact = findContact(root, out)) checkEnemyComponent(root, *contact, out);
  checkCoinBurst(root, out);
  if (const Animator* fall = root.getComponent<Animator>())
    requireParameters(*fall, {contract::kFallTrigger}, {}, out);
  else
    out.add(root, std::string("no Animator on the enemy root (a cut sets its '") +
                      contract::kFallTrigger + "')");
}

}  // namespace

void checkEnemies(const Scene& scene, const ActiveObjects& active, const TapController& hero,
                  Findings& out) {
  // The level is cleared when the list runs empty: an entry twice never
  // empties it, an enemy left out lets the level clear while it stands.
  const auto& listed = hero.allEnemies;
  std::unordered_map<const GameObject*, size_t> times;  // entries naming each root
  for (const Ref<GameObject>& r : listed)
    if (const GameObject* root = r.get()) ++times[root];
  std::unordered_set<const GameObject*> reported;
  for (size_t i = 0; i < listed.size(); ++i) {
    const GameObject* root = listed[i].get();
    if (!root) {
      out.add(hero.gameObject(),
              "TapController.allEnemies entry " + std::to_string(i) + " is empty");
      continue;
    }
    if (!reported.insert(root).second) continue;  // reported at its first entry
    if (const size_t n = times[root]; n > 1)
      out.add(*root, "listed " + std::to_string(n) +
                         " times in TapController.allEnemies (once: the level clears when the "
                         "list is empty)");
    checkStructure(*root, active, out);
  }
  for (const GameObject* root : enemyRoots(scene, active))
    if (!times.count(root))
      out.add(*root,
              "an enemy not listed in TapController.allEnemies: the level would clear "
              "while it stands");
}

}  // namespace dc
