// [SECTION] HudSystem of hud.h.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/hud/hud.h"

namespace dc {

namespace {

// Through active objects in draw order: the last button found under the
// point is the one drawn on top.
void findTopButton(const GameObject& root, Vec2 point, Button*& top) {
  forEachInTree(root, [&](const GameObject& object) {
    if (!object.alive() || !object.activeSelf()) return false;
    if (Button* b = object.getComponent<Button>())
      if (b->enabled() && b->interactable && hudContains(object, point)) top = b;
    return true;
  });
}

}  // namespace

void HudSystem::sceneStarted() {
  screen_ = scene_.engine().screenSize();
  safeArea_ = scene_.engine().safeArea();
  // Rectangles on hidden objects have not registered; lay them out now so
  // they are where the level puts them before anything reads or moves them.
  for (auto& o : scene_.objects())
    if (o->alive())
      if (HudRect* r = o->getComponent<HudRect>())
        if (!r->laidOut_) r->layout();
}

void HudSystem::frameInput() {
  Engine& engine = scene_.engine();
  if (engine.screenSize() != screen_ || engine.safeArea() != safeArea_) relayout();
  Input& input = engine.input();
  if (!input.pressBegan()) return;
  Button* b = buttonAt(input.pointerPosition());
  if (!b) return;
  // Taken before the call: the operation may destroy the button. Unless the
  // button swallows it, the press stays in Input and the game reads it as a
  // tap in the same frame.
  const bool swallow = b->swallowsTap;
  b->press();
  if (swallow) input.consumePress();
}

void HudSystem::addCanvas(Canvas& canvas) {
  canvases_.emplace_back(canvas);
  // A press sorts the canvases in this list: room for them all, made now.
  roots_.reserve(canvases_.capacity());
}

Button* HudSystem::buttonAt(Vec2 point) const {
  // The registered canvases stand for the whole scene: a press looks at the
  // HUD, not at every object of a level.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  roots_.clear();
  for (const Ref<Canvas>& c : canvases_) {
    const GameObject& o = c->gameObject();
    // Nested canvases are searched with the outermost one.
    const GameObject* p = o.parent();
    while (p && !p->getComponent<Canvas>()) p = p->parent();
    if (p || !o.activeInHierarchy()) continue;
    roots_.push_back(&o);
  }
  // In scene order, each object once (it may hold two canvases), as a walk
  // of the scene's objects meets them: the last button found is on top.
  std::sort(roots_.begin(), roots_.end(), [](const GameObject* a, const GameObject* b) {
    return a->sceneOrder() < b->sceneOrder();
  });
  roots_.erase(std::unique(roots_.begin(), roots_.end()), roots_.end());
  Button* top = nullptr;
  for (const GameObject* root : roots_) findTopButton(*root, point, top);
  return top;
}

void HudSystem::relayout() {
  screen_ = scene_.engine().screenSize();
  safeArea_ = scene_.engine().safeArea();
  // Offsets are read under the old canvas size, then written under the new,
  // so each rectangle keeps its place relative to its anchors.
  std::vector<std::pair<HudRect*, Vec2>> rects;
  for (auto& o : scene_.objects())
    if (o->alive())
      if (HudRect* r = o->getComponent<HudRect>()) rects.emplace_back(r, r->offset());
  for (auto& o : scene_.objects())
    if (o->alive())
      if (Canvas* c = o->getComponent<Canvas>()) c->refresh();
  for (auto& [rect, offset] : rects) rect->setOffset(offset);
}

}  // namespace dc
