/*
 * Looks up the key's name on every update and, when that key goes down, passes the intensity and
 * time to the linked shake. Validation and play use the same lookup, so they agree on which names
 * exist.
 */
#include "camera/shake_on_key.h"

#include <optional>
#include <string_view>
#include <utility>

#include "camera/virtual_camera_shake.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"

namespace dc {

namespace {

// The match is exact, case included: "Space" is found, "space" is not.
std::optional<Key> keyNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"A", Key::A},   {"Space", Key::Space},  {"Left", Key::Left}, {"Right", Key::Right},
      {"Up", Key::Up}, {"Down", Key::Down},    {"W", Key::W},       {"S", Key::S},
      {"D", Key::D},   {"Escape", Key::Escape}};
  for (const auto& [n, k] : kKeys)
    if (n == name) return k;
  return std::nullopt;
}

}  // namespace

void ShakeOnKey::declareFields(FieldList<ShakeOnKey>& f) {
  f.add("shake", &ShakeOnKey::shake);
  f.add("key", &ShakeOnKey::key);
  f.add("intensity", &ShakeOnKey::intensity);
  f.add("time", &ShakeOnKey::time);
}

std::string ShakeOnKey::validateFields() {
  // The message spells out the names by hand; a key added to kKeys belongs here too.
  if (!keyNamed(key))
    return "unknown key '" + key + "' (A, Space, Left, Right, Up, Down, W, S, D, Escape)";
  return {};
}

void ShakeOnKey::update() {
  const std::optional<Key> k = keyNamed(key);
  if (!k || !engine().input().keyDown(*k)) return;
  if (VirtualCameraShake* target = shake.get()) target->ShakeCamera(intensity, time);
}

}  // namespace dc
