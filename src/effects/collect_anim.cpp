#include "effects/collect_anim.h"

#include <algorithm>

#include "platform/base/random.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/level/template_data.h"
#include "platform/time/time.h"

namespace dc {

namespace {

constexpr float kMaxWait = 0.2f;
constexpr float kFlight2D = 2;
constexpr float kFlight3D = 1;
// Items made ahead: for more coins than a level drops (five per enemy), within
// a bound whatever the level data asks per coin.
constexpr int32_t kCoinsMadeAhead = 64;
constexpr int32_t kMostItemsMadeAhead = 256;
// Within 1e-5 (x-y) of its spread point an item has arrived.
constexpr float kArrivedSquared = 1e-10f;

// The 2D items move in the canvas plane: x and y toward the point, z held at 0.
Vec3 planeStep(Vec3 p, Vec2 to, float k) {
  return {p.x + (to.x - p.x) * k, p.y + (to.y - p.y) * k, 0};
}

bool arrived(Vec3 p, Vec2 to) {
  const Vec2 d{to.x - p.x, to.y - p.y};
  return d.x * d.x + d.y * d.y < kArrivedSquared;
}

float progress(float current, float duration) {
  return std::clamp(current / duration, 0.0f, 1.0f);
}

// A clone keeps the orientation its template's root has relative to a parent.
Quat rootRotation(const Template& templ) {
  if (!templ || templ.data()->objects.empty()) return kIdentity;
  return templ.data()->objects.front().rotation;
}

}  // namespace

void CollectAnim::declareFields(FieldList<CollectAnim>& f) {
  f.add("endTarget", &CollectAnim::endTarget);
  f.add("itemTemplate", &CollectAnim::itemTemplate);
  f.add("startPos", &CollectAnim::startPos, kOptional);
  f.add("parentTransform", &CollectAnim::parentTransform);
  f.add("noOfItemsToGenerate", &CollectAnim::noOfItemsToGenerate);
  f.add("spawnRadius", &CollectAnim::spawnRadius);
  f.add("moveRadius", &CollectAnim::moveRadius);
  f.add("timeToAnimate", &CollectAnim::timeToAnimate);
  f.add("isCanvasCamera", &CollectAnim::isCanvasCamera);
  f.add("NoToAddInStore", &CollectAnim::NoToAddInStore);
}

void CollectAnim::awake() {
  instance = this;
}

void CollectAnim::start() {
  GameObject* parent = parentTransform.get();
  if (!itemTemplate || !parent) return;
  const int32_t perCoin = std::clamp(noOfItemsToGenerate, int32_t(0), kMostItemsMadeAhead);
  const int32_t count = std::min(perCoin * kCoinsMadeAhead, kMostItemsMadeAhead);
  ready_.make(scene(), itemTemplate, size_t(count), parent);
  itemsReference.reserve(size_t(perCoin));
}

void CollectAnim::update() {
  if (engine().input().keyDown(Key::A)) ShowAnim();
}

void CollectAnim::ShowAnim() {
  itemsReference.clear();
  for (int32_t i = 0; i < noOfItemsToGenerate; ++i) itemsReference.push_back(MakeItem());
  for (const Ref<GameObject>& item : itemsReference) {
    const float waitTime = engine().random().range(0, kMaxWait);
    if (isCanvasCamera)
      startSequence(MoveRoutine3DCanvas(item, waitTime, timeToAnimate));
    else
      startSequence(MoveRoutine2DCanvas(item, waitTime, timeToAnimate));
  }
}

GameObject& CollectAnim::MakeItem() {
  const Vec2 c = engine().random().insideUnitCircle();
  GameObject* parent = parentTransform.get();
  const Quat rotation =
      parent ? parent->rotation() * rootRotation(itemTemplate) : rootRotation(itemTemplate);
  const Vec3 at = parent ? parent->position() : Vec3{0};
  GameObject& clone = ready_.take(scene(), itemTemplate, at, rotation, parent);
  clone.setLocalPosition({c.x * spawnRadius, c.y * spawnRadius, 0});
  return clone;
}

Vec2 CollectAnim::SpreadPoint() {
  const Vec2 c = engine().random().insideUnitCircle();
  const Vec3 p = gameObject().position();
  return {p.x + c.x * moveRadius, p.y + c.y * moveRadius};
}

// ---- 2D: world x and y, world z flattened to 0

Sequence CollectAnim::MoveRoutine2DCanvas(Ref<GameObject> obj, float waitTime, float duration) {
  co_await wait(waitTime);
  float current = 0;
  const Vec2 moveToPos = SpreadPoint();
  for (;;) {
    GameObject* item = obj.get();
    if (!item) co_return;
    if (current >= duration) break;
    const Vec3 p = item->position();
    if (arrived(p, moveToPos)) break;
    item->setPosition(planeStep(p, moveToPos, progress(current, duration)));
    current += Time::deltaTime();
    co_await nextFrame();
  }
  startSequence(MoveToTarget2D(obj, 0, kFlight2D));
}

Sequence CollectAnim::MoveToTarget2D(Ref<GameObject> obj, float waitTime, float duration) {
  co_await wait(waitTime);
  // An end target gone from the scene leaves the item where it is.
  GameObject* target = endTarget.get();
  if (!target) co_return;
  float current = 0;
  const Vec3 endPos = target->position();
  for (;;) {
    GameObject* item = obj.get();
    if (!item || current >= duration) co_return;
    const Vec3 p = item->position();
    item->setPosition(planeStep(p, {endPos.x, endPos.y}, progress(current, duration)));
    current += Time::deltaTime();
    co_await nextFrame();
  }
}

// ---- 3D: the spread phase in the parent's local x and y, the flight in world space

Sequence CollectAnim::MoveRoutine3DCanvas(Ref<GameObject> obj, float waitTime, float duration) {
  co_await wait(waitTime);
  float current = 0;
  const Vec2 moveToPos = SpreadPoint();
  for (;;) {
    GameObject* item = obj.get();
    if (!item) co_return;
    if (current >= duration) break;
    const Vec3 p = item->localPosition();
    if (arrived(p, moveToPos)) break;
    item->setLocalPosition(planeStep(p, moveToPos, progress(current, duration)));
    current += Time::deltaTime();
    co_await nextFrame();
  }
  startSequence(MoveToTarget3D(obj, 0, kFlight3D));
}

Sequence CollectAnim::MoveToTarget3D(Ref<GameObject> obj, float waitTime, float duration) {
  co_await wait(waitTime);
  const GameObject* target = endTarget.get();
  const bool hasTarget = target != nullptr;
  const Vec3 endPos = hasTarget ? target->position() : Vec3{0};
  float current = 0;
  for (;;) {
    GameObject* item = obj.get();
    if (!item) co_return;
    // With its end target gone an item has nowhere to fly; it goes at once.
    if (!hasTarget || current >= duration) {
      scene().destroy(*item);
      co_return;
    }
    const float k = progress(current, duration);
    const Vec3 p = item->position();
    item->setPosition(p + (endPos - p) * k);
    current += Time::deltaTime();
    co_await nextFrame();
  }
}

}  // namespace dc
