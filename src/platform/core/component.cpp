#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"

namespace dc {

Component::~Component() = default;

Scene& Component::scene() const {
  return object_->scene();
}
Engine& Component::engine() const {
  return object_->scene().engine();
}

void Component::startSequence(Sequence sequence) {
  // A sequence on an inactive object would end at once; say so instead.
  if (!alive() || !object_->activeInHierarchy()) {
    engine().log().line("sequence not started: '" + object_->path() + "' is inactive");
    return;
  }
  scene().sequences().start(*this, std::move(sequence));
}

std::string_view Component::typeName() const {
  const ComponentType* t = engine().components().find(typeid(*this));
  return t ? std::string_view(t->name) : std::string_view("?");
}

}  // namespace dc
