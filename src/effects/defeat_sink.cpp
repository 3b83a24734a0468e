#include "effects/defeat_sink.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/hud/text_label.h"
#include "platform/render_data/mesh.h"
#include "platform/render_data/model.h"
#include "platform/time/time.h"

namespace dc {

void DefeatSink::declareFields(FieldList<DefeatSink>& f) {
  f.add("delay", &DefeatSink::delay);
  f.add("duration", &DefeatSink::duration);
  f.add("depth", &DefeatSink::depth);
  f.add("labelFade", &DefeatSink::labelFade);
  f.add("label", &DefeatSink::label, kOptional);
}

std::string DefeatSink::validateFields() const {
  if (!(delay >= 0)) return "field 'delay': must be 0 or more";
  if (!(duration > 0)) return "field 'duration': must be above 0";
  if (!(depth >= 0)) return "field 'depth': must be 0 or more";
  if (!(labelFade > 0)) return "field 'labelFade': must be above 0";
  return {};
}

void DefeatSink::start() {
  // A dry run gives the list its room: the cut itself must not allocate. The
  // body is read again at the cut, as it is then.
  collectBody();
  body_.clear();
}

void DefeatSink::Sink() {
  if (age_ >= 0) return;
  age_ = 0;
  collectBody();
  if (TextLabel* text = label.get()) labelColor_ = text->color;
}

// The renderers of the model's own nodes: the body, its shadow stand-in and
// what it holds. Effects placed beside them on the enemy are not the body.
void DefeatSink::collectBody() {
  const Model* model = gameObject().getComponent<Model>();
  if (!model || !model->asset()) return;
  for (size_t i = 0; i < model->asset()->nodes.size(); ++i) {
    GameObject* node = model->nodeObject(int(i));
    if (!node) continue;
    for (const auto& c : node->components())
      if (auto* r = dynamic_cast<RendererComponent*>(c.get())) body_.emplace_back(r);
  }
}

void DefeatSink::update() {
  if (age_ < 0 || done_) return;
  age_ += Time::deltaTime();
  showLabel(age_ / labelFade);
  const float k = std::clamp((age_ - delay) / duration, 0.0f, 1.0f);
  // Slow at first, as if the ground gave way under it.
  showBody(depth * k * k);
  if (age_ >= delay + duration && age_ >= labelFade) {
    done_ = true;
    for (const auto& r : body_)
      if (RendererComponent* renderer = r.get()) renderer->setEnabled(false);
  }
}

void DefeatSink::showBody(float down) {
  for (const auto& r : body_)
    if (RendererComponent* renderer = r.get()) renderer->drawOffset = Vec3(0, -down, 0);
}

void DefeatSink::showLabel(float faded) {
  TextLabel* text = label.get();
  if (!text || !text->enabled()) return;
  text->color = labelColor_;
  text->color.a = labelColor_.a * (1 - std::clamp(faded, 0.0f, 1.0f));
  if (faded >= 1) text->setEnabled(false);
}

}  // namespace dc
