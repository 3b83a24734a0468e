/*
 * Publishes the level's shared objects through `instance` in awake; start then stores the scene's
 * build index in the settings and begins the music.
 */
#include "play/game_manager.h"

#include "hud/progression.h"
#include "platform/core/engine.h"
#include "platform/storage/settings.h"
#include "platform/time/tween_preset.h"
#include "play/feedback.h"

namespace dc {

void GameManager::declareFields(FieldList<GameManager>& f) {
  f.add("soulParticle", &GameManager::soulParticle);
  f.add("lightningParticle", &GameManager::lightningParticle, kOptional);
  f.add("explodeParticles", &GameManager::explodeParticles);
  f.add("coin", &GameManager::coin, kOptional);
  f.add("finalPos", &GameManager::finalPos);
  f.add("door", &GameManager::door, kOptional);
}

// TapController's start reads `instance` through MakeSoulsAhead, which clones no souls while it is
// null.
void GameManager::awake() {
  instance = this;
}

void GameManager::start() {
  engine().settings().setInt(kCurrentLevelKey, scene().buildIndex());
  // The level's music loops until the scene goes, which stops it.
  playSound(scene(), GameSound::kMusic);
}

}  // namespace dc
