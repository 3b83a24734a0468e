// The level select: levels 1 to 5 with the best stars each has earned and the
// coin wallet, opened from the pause panel and from the win panel.
//
// A level is open once reached: level 1 always, level N once level N - 1 has
// been won, which its stored best stars tell (a win earns at least one). A
// locked level shows its lock and its button does nothing. Choosing an open
// one loads its build index as Continue does, so the stored "CurrentLevel"
// and the start event follow as for any start of that scene.
//
// It sits beside UiManager on the HUD's object; its buttons swallow their
// press.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dc {

class GameObject;
class Settings;
class TextLabel;

// Whether the level scene at `buildIndex` may be chosen.
bool levelOpen(Settings& settings, int buildIndex);

class LevelSelect : public Component {
 public:
  static inline thread_local Ref<LevelSelect> instance;

  Ref<GameObject> panel;
  Ref<TextLabel> walletText;
  std::vector<Ref<GameObject>> levels;  // one button per level, 1 to 5
  std::vector<Ref<GameObject>> stars;   // three star images per level, in level order
  std::vector<Ref<GameObject>> locks;   // one per level, shown while it is locked

  static void declareFields(FieldList<LevelSelect>& f);
  // Refuses lists that do not hold one entry (three stars) per level.
  std::string validateFields() const;

  void awake() override;

  void Open();
  void Close();
  void Level1() { choose(1); }
  void Level2() { choose(2); }
  void Level3() { choose(3); }
  void Level4() { choose(4); }
  void Level5() { choose(5); }

 private:
  void choose(int buildIndex);
  Ref<GameObject> covered_;  // the win panel, hidden while this one shows
};

}  // namespace dc
