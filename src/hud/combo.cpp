// The combo meter and fever mode: every cut feeds the meter, which drains to
// empty on a timer that every cut restarts; a meter left at 0.9 or more
// starts fever, and the end of any drain ends it.
#include <string>

#include "camera/camera_follow.h"
#include "hud/ui_manager.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"
#include "platform/hud/text_label.h"
#include "platform/time/tween.h"
#include "platform/time/tween_preset.h"
#include "play/feedback.h"
#include "play/level_contract.h"
#include "play/tap_controller.h"

namespace dc {

namespace {

// The meter is a 32-bit float and the threshold is compared as one: three
// cuts of 0.3 in one frame sum to just above 0.9f and start fever, where
// 64-bit sums would fall short.
constexpr float kFeverThreshold = 0.9f;
constexpr float kPopScale = 1.4f;
constexpr float kPopTime = 0.1f;

}  // namespace

void UiManager::updateCombo(float amount) {
  if (player->feverMode) {
    comboText->gameObject().setActive(true);
    comboText->setText(std::to_string(player->combo) + "X");
  }
  // A killed drain does not complete, so its fever end does not run; one
  // that has completed already is no longer active and is left alone.
  scene().tweens().kill(fillValue);
  const float fill = comboFill->fillAmount() + amount;
  comboFill->setFillAmount(fill);
  PopComboText();
  ComboTimer();
}

// Pops are never cancelled: one started while another runs drives the same
// scale at the same time. Both halves take the tween library's default ease.
void UiManager::PopComboText() {
  GameObject& label = comboText->gameObject();
  const Ref<GameObject> target(label);
  scene().tweens().scale(label, kPopScale, kPopTime).onComplete([target] {
    if (GameObject* back = target.get()) back->scene().tweens().scale(*back, 1, kPopTime);
  });
}

void UiManager::ComboTimer() {
  const Ref<HudImage> meter = comboFill;
  const Ref<UiManager> self(this);
  fillValue =
      scene()
          .tweens()
          .to(
              comboFill->gameObject(), [meter] { return meter ? meter->fillAmount() : 0.0f; },
              [meter](float fill) {
                if (HudImage* image = meter.get()) image->setFillAmount(fill);
              },
              0, player->fillTimer)
          .ease(Ease::Linear)
          .onComplete([self] {
            if (UiManager* ui = self.get()) ui->FeverEnd();
          });
}

void UiManager::FeverEnd() {
  stopSound(scene(), feverLoop);
  feverLoop = {};
  player->feverMode = false;
  player->cutStreak = 0;
  player->fireParticles->setActive(false);
  player->combo = 0;
  comboText->gameObject().setActive(false);
  TweenPreset::restartById(feverPanel->gameObject(), contract::kNormalPreset);
  if (CameraFollow* camera = CameraFollow::instance.get()) camera->ZoomOutLens();
}

void UiManager::FeverMode() {
  if (comboFill->fillAmount() < kFeverThreshold) return;
  // Every cut in fever comes here again; its sounds start only once.
  if (!player->feverMode) {
    playSound(scene(), GameSound::kFeverStart);
    feverLoop = playSound(scene(), GameSound::kFeverLoop);
  }
  player->feverMode = true;
  TweenPreset::restartById(feverPanel->gameObject(), contract::kFeverPreset);
  if (CameraFollow* camera = CameraFollow::instance.get()) camera->ZoomLens();
  player->fireParticles->setActive(true);
}

}  // namespace dc
