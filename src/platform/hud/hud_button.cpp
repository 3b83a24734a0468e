// [SECTION] Button of hud.h.
#include <typeindex>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"

namespace dc {

namespace {

// Compares the exact dynamic type, so a component of a class derived from `type` does not match.
// With two of the same type on one object, the first in component order is taken.
Component* findOfType(const GameObject& object, const ComponentType& type) {
  for (auto& c : object.components()) {
    Component& candidate = *c;
    if (candidate.alive() && std::type_index(typeid(candidate)) == type.type) return &candidate;
  }
  return nullptr;
}

}  // namespace

void Button::declareFields(FieldList<Button>& f) {
  f.add("target", &Button::target);
  f.add("component", &Button::component);
  f.add("operation", &Button::operation);
  f.add("interactable", &Button::interactable);
  f.add("swallowsTap", &Button::swallowsTap);
}

// Returns the first problem found, or an empty string when the binding holds. The order matters:
// the type must be known before its operations are read, and the target non-null before it is
// searched.
std::string Button::validateFields() {
  if (!gameObject().getComponent<HudRect>())
    return "a Button needs a HudRect on its object: without one it can never be pressed";
  const ComponentType* type = engine().components().find(std::string_view(component));
  if (!type) return "field 'component': no component type '" + component + "'";
  if (!type->operation(operation)) {
    std::string known;
    // Joins the names for the message: operations "Pause" and "Continue" read "Pause, Continue".
    for (auto& op : type->operations) known += (known.empty() ? "" : ", ") + op.name;
    return "field 'operation': '" + component + "' has no operation '" + operation + "'" +
           (known.empty() ? std::string(" (it offers none)") : " (it offers " + known + ")");
  }
  if (!target) return "field 'target': the reference is empty";
  if (!findOfType(*target, *type))
    return "field 'target': object '" + target->path() + "' has no " + component;
  return {};
}

// Does not look at `interactable` or the active flags, so a direct caller must check those itself.
bool Button::press() {
  const ComponentType* type = engine().components().find(std::string_view(component));
  const OperationInfo* op = type ? type->operation(operation) : nullptr;
  // A non-null `op` implies a non-null `type`, so both dereferences hold. The lookup is repeated
  // on each press because the target may have lost the component since validation.
  Component* receiver = (op && target) ? findOfType(*target, *type) : nullptr;
  if (!receiver) {
    engine().log().line("button '" + gameObject().path() + "': nothing to call for " + component +
                        "." + operation);
    return false;
  }
  engine()
      .trace()
      .line("button")
      .str("object", gameObject().path())
      .str("call", component + "." + operation);
  // Before the call, which may load another scene: a click outlives it.
  Audio& audio = engine().audio();
  audio.play(audio.buttonClick(), &scene());
  // Touch no member after this call: the operation may destroy this button along with its scene.
  op->call(*receiver);
  return true;
}

}  // namespace dc
