#include "play/explosion.h"

#include "platform/core/scene.h"
#include "play/feedback.h"
#include "play/game_manager.h"
#include "play/obstacle.h"
#include "play/tap_controller.h"

namespace dc {

Sequence Explosion(TapController& hero, GameObject& other) {
  StopHero(hero);
  Explode(other);
  KnockBack(hero);
  co_await wait(kFailurePause);
  SetTimeScale(kFailureTimeScale);
  co_await wait(kFailureSlowMotion);
  ShowLosePanel();
}

void Explode(GameObject& barrel) {
  Scene& scene = barrel.scene();
  // The effect has no parent and removes itself when it has played out.
  if (GameManager* registry = GameManager::instance.get())
    scene.instantiate(registry->explodeParticles, barrel.position(), kIdentity);
  playSound(scene, GameSound::kExplosion);
  scene.destroy(barrel);
}

}  // namespace dc
