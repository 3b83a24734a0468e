#include "play/enemy.h"

#include "platform/hud/text_label.h"
#include "platform/time/tween_preset.h"

namespace dc {

void Enemy::declareFields(FieldList<Enemy>& f) {
  f.add("collided", &Enemy::collided);
  f.add("sword", &Enemy::sword);
  f.add("levelText", &Enemy::levelText);
  f.add("Level", &Enemy::Level);
}

// Written once; the label keeps it after the cut.
void Enemy::start() {
  levelText->setText(Level);
}

}  // namespace dc
