#include "platform/core/scene.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_system.h"
#include "platform/level/level_loader.h"
#include "platform/time/sequence.h"
#include "platform/time/tween.h"

namespace dc {

// Every walk of the tree here is a loop with its own list, never a recursion:
// a level file's tree is at most limits::kHierarchyDepth deep, but code may
// parent objects as deep as it likes, and a recursion would take stack for
// each level (the phone build has 1 MB). The lists are the thread's, kept
// between calls so that a steady frame allocates nothing; a walk that calls
// out (activity, destruction) may be entered again from inside that call,
// so each uses the part of its list above where it started.
namespace {

// Room made ahead: a walk holds the pending siblings along its path, far
// fewer than this in any level, so a first walk in play (the HUD's at a
// press) does not grow the list either.
constexpr size_t kWalkRoom = 1024;

template <class T>
std::vector<T>& walkList() {
  static thread_local std::vector<T> list = [] {
    std::vector<T> made;
    made.reserve(kWalkRoom);
    return made;
  }();
  return list;
}

// Drops what one walk left on its list, however the walk ends.
template <class T>
struct WalkFrame {
  std::vector<T>& list = walkList<T>();
  const size_t base = list.size();
  ~WalkFrame() { list.resize(base); }
};

}  // namespace

std::vector<GameObject*>& detail::treeWalkList() {
  return walkList<GameObject*>();
}

// [SECTION] GameObject

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
  layer_ = std::clamp(layer, 0, 31);
}

std::string GameObject::path() const {
  // Up the chain twice: the length, then each name into its place from the
  // end. Linear in the path's length, at any depth.
  size_t length = name_.size();
  for (const GameObject* o = parent_; o; o = o->parent_) length += o->name_.size() + 1;
  std::string text(length, '/');
  size_t end = length;
  for (const GameObject* o = this; o; o = o->parent_) {
    end -= o->name_.size();
    text.replace(end, o->name_.size(), o->name_);
    if (o->parent_) --end;  // the '/' before it
  }
  return text;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  // The path is built only for a reader: afterimages toggle every frame.
  if (Trace& trace = scene_->engine().trace(); trace.enabled()) trace.active(path(), active);
  if (was != activeInHierarchy()) activeChanged(!was);
}

void GameObject::setActiveSelf(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  if (was != activeInHierarchy()) activeChanged(!was);
}

// Tells every component on and under this object that it became active or
// inactive; inactive ones lose their sequences, as destroyed ones do. Depth
// first, each object before its children and the children in order, down
// every child that is active itself. The components' calls may change the
// tree while it is walked: each child list is read afresh at every step.
void GameObject::activeChanged(bool nowActive) {
  struct Step {
    GameObject* object = nullptr;
    size_t next = 0;  // the child to visit next
  };
  WalkFrame<Step> walk;
  notifyActive(nowActive);
  walk.list.push_back({this, 0});
  while (walk.list.size() > walk.base) {
    // By index: a call below may enter again and grow the list.
    const size_t top = walk.list.size() - 1;
    GameObject* o = walk.list[top].object;
    const size_t i = walk.list[top].next;
    if (i >= o->children_.size()) {
      walk.list.pop_back();
      continue;
    }
    walk.list[top].next = i + 1;
    GameObject* c = o->children_[i];
    if (!c->activeSelf_) continue;
    c->notifyActive(nowActive);
    walk.list.push_back({c, 0});
  }
}

void GameObject::notifyActive(bool nowActive) {
  // Left out of the per-frame pass while inactive; back in it now, where the
  // pass drops it again if it has nothing to do.
  if (nowActive && !framePassListed_ && !components_.empty()) scene_->listComponents(*this);
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->alive()) continue;
    if (nowActive) {
      if (scene_->running() && !c->awoken_) scene_->awakeComponent(*c);
      c->onEnable();
    } else {
      scene_->sequences().stopOwnedBy(*c);
      c->onDisable();
    }
  }
  for (auto& s : scene_->systems()) s->activeChanged(*this);
}

GameObject* GameObject::child(size_t index) const {
  return index < children_.size() ? children_[index] : nullptr;
}

GameObject* GameObject::findChild(std::string_view name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void GameObject::setParent(GameObject* parent) {
  if (parent == parent_ || parent == this) return;
  // Under one of its own descendants it would make a cycle; an object with
  // no children has none, so a new object (the loader's case) walks nothing.
  if (!children_.empty())
    for (GameObject* p = parent; p; p = p->parent_)
      if (p == this) return;
  // A destroyed object stays out of the tree: as someone's child it would be
  // left in that parent's list when its memory goes at the end of the frame.
  if (!alive()) return;
  // Placed under a parent that is already destroyed, the object goes with it,
  // as it would had it been there before; kept as its child, it would point at
  // the parent's memory once that is freed.
  if (parent && !parent->alive()) {
    scene_->destroy(*this);
    return;
  }
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 scale = lossyScale();
  const bool was = activeInHierarchy();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  ++scene_->hierarchyVersion_;
  invalidateWorld();
  setPositionAndRotation(pos, rot);
  const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1};
  setLocalScale(Vec3{ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                     ps.z != 0 ? scale.z / ps.z : scale.z});
  if (was != activeInHierarchy()) activeChanged(!was);
}

void GameObject::markTransformChanged() {
  invalidateWorld();
  ++transformVersion_;
  if (transformListedIn_ == scene_->transformTake_ || !scene_->tracksTransforms_) return;
  transformListedIn_ = scene_->transformTake_;
  if (!alive()) scene_->movedListHasDead_ = true;
  scene_->transformChanged_.push_back(this);
}

void GameObject::invalidateWorld() {
  // Already invalid: so is everything under it.
  if (!worldValid_) return;
  worldValid_ = false;
  if (children_.empty()) return;
  WalkFrame<GameObject*> walk;
  walk.list.insert(walk.list.end(), children_.begin(), children_.end());
  while (walk.list.size() > walk.base) {
    GameObject* o = walk.list.back();
    walk.list.pop_back();
    if (!o->worldValid_) continue;
    o->worldValid_ = false;
    walk.list.insert(walk.list.end(), o->children_.begin(), o->children_.end());
  }
}

void GameObject::setLocalPosition(Vec3 p) {
  if (!isFinite(p)) return;
  localPosition_ = p;
  markTransformChanged();
}

void GameObject::setLocalRotation(Quat q) {
  if (!isFinite(q) || glm::dot(q, q) < 1e-12f) return;
  localRotation_ = glm::normalize(q);
  markTransformChanged();
}

void GameObject::setLocalScale(Vec3 s) {
  if (!isFinite(s)) return;
  localScale_ = s;
  markTransformChanged();
}

void GameObject::computeWorld() const {
  const Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
  if (parent_) {
    world_ = parent_->world_ * m;
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = m;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldValid_ = true;
}

void GameObject::refreshWorld() const {
  // A skeleton's bones each read the chain above them, and poses are read far
  // more often than written: each is made once per change. The invalid part
  // of the chain ends at the first valid ancestor (or the root); it is made
  // from there down, each from its parent's, as a recursion would make it.
  if (worldValid_) return;
  if (!parent_ || parent_->worldValid_) return computeWorld();
  WalkFrame<const GameObject*> walk;
  for (const GameObject* o = this; o && !o->worldValid_; o = o->parent_) walk.list.push_back(o);
  while (walk.list.size() > walk.base) {
    walk.list.back()->computeWorld();
    walk.list.pop_back();
  }
}

Mat4 GameObject::localToWorld() const {
  refreshWorld();
  return world_;
}

Vec3 GameObject::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->localToWorld() * Vec4(localPosition_, 1));
}

Quat GameObject::rotation() const {
  if (!parent_) return localRotation_;
  refreshWorld();
  return worldRotation_;
}

Vec3 GameObject::lossyScale() const {
  if (!parent_) return localScale_;
  refreshWorld();
  return worldScale_;
}

void GameObject::setPosition(Vec3 p) {
  if (!isFinite(p)) return;
  if (!parent_) return setLocalPosition(p);
  setLocalPosition(Vec3(scene_->inverses_.inverse(parent_->localToWorld()) * Vec4(p, 1)));
}

void GameObject::setRotation(Quat q) {
  if (!parent_) return setLocalRotation(q);
  setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void GameObject::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

void GameObject::lookAt(Vec3 target, Vec3 up) {
  setRotation(lookRotation(target - position(), up, rotation()));
}

void GameObject::attach(std::shared_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  ++scene_->hierarchyVersion_;
  // On an object already destroyed the component is destroyed too, at once:
  // it never registers, and nothing it could start outlives the object.
  if (!alive()) ref.alive_ = false;
  components_.push_back(std::move(c));
  if (!framePassListed_) scene_->listComponents(*this);
  if (scene_->running() && activeInHierarchy()) scene_->awakeComponent(ref);
}

// [SECTION] Scene

Scene::Scene(Engine& engine, int buildIndex, std::string path)
    : engine_(&engine),
      buildIndex_(buildIndex),
      path_(std::move(path)),
      tweens_(std::make_unique<TweenManager>()),
      sequences_(std::make_unique<Scheduler>()) {}

Scene::~Scene() {
  // Sequences and tweens go first: their frames and callbacks may refer to
  // components; then the services, then the objects.
  sequences_.reset();
  tweens_.reset();
  systems_.clear();
  for (auto& o : objects_) {
    o->alive_ = false;
    for (auto& c : o->components_) c->alive_ = false;
  }
  objects_.clear();
}

SceneSystem& Scene::addSystem(std::unique_ptr<SceneSystem> system) {
  systems_.push_back(std::move(system));
  return *systems_.back();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(*this, std::move(name));
  GameObject& ref = *o;
  adopt(std::move(o));
  if (parent) ref.setParent(parent);
  return ref;
}

GameObject& Scene::instantiate(const Template& templ, Vec3 position, Quat rotation,
                               GameObject* parent) {
  return LevelLoader::instantiate(*this, templ, position, rotation, parent);
}

GameObject& Scene::instantiateHidden(const Template& templ, GameObject* parent) {
  GameObject& clone = parent ? instantiate(templ, parent->position(), parent->rotation(), parent)
                             : instantiate(templ, Vec3{0}, kIdentity);
  clone.setActiveSelf(false);
  return clone;
}

void Scene::reveal(GameObject& clone, Vec3 position, Quat rotation) {
  clone.setPositionAndRotation(position, rotation);
  clone.setActiveSelf(true);
}

void Scene::adopt(std::shared_ptr<GameObject> object) {
  object->order_ = nextOrder_++;
  objects_.push_back(std::move(object));
}

void Scene::listComponents(GameObject& object) {
  object.framePassListed_ = true;
  auto at = std::upper_bound(
      withComponents_.begin(), withComponents_.end(), object.order_,
      [](uint64_t order, const GameObject* listed) { return order < listed->order_; });
  const size_t index = size_t(at - withComponents_.begin());
  withComponents_.insert(at, &object);
  // Listed behind the per-frame pass, it waits for the next frame, as it
  // would had the pass walked every object; the pass must not see the one it
  // is on again.
  if (updating_ && index <= updateAt_) ++updateAt_;
}

void Scene::destroy(GameObject& object) {
  if (!object.alive()) return;
  // Children first, so each leaves with its parent still readable: the last
  // child's subtree, then the one before, ..., then the object itself. A
  // loop down the tree; each object's children are read afresh after every
  // teardown below it, since components' calls may change them.
  WalkFrame<GameObject*> walk;
  walk.list.push_back(&object);
  while (walk.list.size() > walk.base) {
    GameObject& o = *walk.list.back();
    if (!o.children_.empty()) {
      GameObject* c = o.children_.back();
      if (c->alive()) {
        walk.list.push_back(c);
      } else {
        // Never in a list (a destroyed object leaves its parent's); kept out
        // of the walk all the same.
        o.children_.pop_back();
      }
      continue;
    }
    walk.list.pop_back();
    tearDown(o);
  }
}

void Scene::tearDown(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) killComponent(*object.components_[i]);
  tweens_->killAll(object);
  if (object.parent_) {
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
    object.invalidateWorld();
  }
  object.alive_ = false;
  if (object.transformListedIn_ == transformTake_) movedListHasDead_ = true;
  lost_.push_back(&object);
  pendingFree_ = true;
}

void Scene::destroy(Component& component) {
  killComponent(component);
  pendingFree_ = true;
}

void Scene::killComponent(Component& c) {
  if (!c.alive()) return;
  c.onDestroy();
  for (auto& s : systems_) s->componentRemoved(c);
  // Last, so that a sequence started from onDestroy ends with the rest rather
  // than step on the component once it is freed.
  sequences_->stopOwnedBy(c);
  c.alive_ = false;
  lost_.push_back(c.object_);
}

GameObject* Scene::find(std::string_view path) const {
  for (auto& o : objects_) {
    if (!o->alive() || o->parent_) continue;
    std::string_view rest = path;
    GameObject* at = o.get();
    size_t slash = rest.find('/');
    if (rest.substr(0, slash) != at->name_) continue;
    while (at && slash != std::string_view::npos) {
      rest = rest.substr(slash + 1);
      slash = rest.find('/');
      at = at->findChild(rest.substr(0, slash));
    }
    if (at) return at;
  }
  return nullptr;
}

void Scene::awakeComponent(Component& c) {
  if (c.awoken_ || !c.alive()) return;
  c.awoken_ = true;
  c.awake();
}

void Scene::startComponent(Component& c) {
  if (c.started_ || !c.alive()) return;
  c.started_ = true;
  c.start();
}

void Scene::awakeAll() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (size_t j = 0; j < o->components_.size(); ++j) awakeComponent(*o->components_[j]);
  }
  running_ = true;
  reserveFrameLists();
  for (auto& s : systems_) s->sceneStarted();
}

void Scene::reserveFrameLists() {
  // Room for what a frame of play gathers (an object once per component lost,
  // besides its own destruction), so that a cut or a pass leaving objects
  // behind does not grow the lists in the middle of play.
  const size_t room = std::max<size_t>(256, 2 * objects_.size());
  lost_.reserve(room);
  passDone_.reserve(room);
}

void Scene::startAll() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component& c = *o->components_[j];
      if (c.awoken_ && c.enabled()) startComponent(c);
    }
  }
}

void Scene::update() {
  // Objects made during this pass wait for the next frame, and so do the
  // components of an object the pass has left behind; one further on runs
  // them when the pass reaches it.
  const uint64_t madeBefore = nextOrder_;
  updating_ = true;
  for (updateAt_ = 0; updateAt_ < withComponents_.size(); ++updateAt_) {
    GameObject& o = *withComponents_[updateAt_];
    if (o.order_ >= madeBefore) break;
    if (o.alive() && o.activeInHierarchy()) updateObject(o);
    if (!needsFramePass(o)) passDone_.push_back(&o);
  }
  updating_ = false;
  if (!passDone_.empty()) dropFromFramePass();
}

bool Scene::needsFramePass(const GameObject& o) {
  // A destroyed one goes when the frame ends, with the rest of its kind; an
  // inactive one is listed again when it becomes active (a hidden panel's
  // controls wait there for their first run).
  if (!o.alive()) return true;
  if (!o.activeInHierarchy()) return false;
  for (size_t j = 0; j < o.components_.size(); ++j) {
    if (isSettled(o, j)) continue;
    const Component& c = *o.components_[j];
    if (c.alive() && (c.stepsEachFrame_ || !c.started_)) return true;
  }
  return false;
}

void Scene::dropFromFramePass() {
  // Steps later in the pass may have given an object new work (a component
  // added to it): asked again now, when nothing more can run.
  size_t done = 0;
  for (GameObject* o : passDone_)
    if (!needsFramePass(*o)) passDone_[done++] = o;
  passDone_.resize(done);
  for (GameObject* o : passDone_) o->framePassListed_ = false;
  eraseListed(withComponents_, passDone_);
  passDone_.clear();
}

template <class Entry>
void Scene::eraseListed(std::vector<Entry>& list, const std::vector<GameObject*>& drop) {
  if (drop.empty()) return;
  // Both in scene order: one walk from the first to go, comparing addresses;
  // the objects themselves are not read.
  size_t next = 0;
  auto from =
      std::find_if(list.begin(), list.end(), [&](const Entry& e) { return &*e == drop.front(); });
  auto kept = std::remove_if(from, list.end(), [&](const Entry& e) {
    if (next == drop.size() || &*e != drop[next]) return false;
    ++next;
    return true;
  });
  list.erase(kept, list.end());
}

void Scene::updateObject(GameObject& o) {
  // Components added to it by its own steps wait for the next frame.
  const size_t m = o.components_.size();
  for (size_t j = 0; j < m; ++j) {
    if (isSettled(o, j)) continue;
    Component* c = o.components_[j].get();
    if (!c->alive() || !c->enabled() || !c->awoken_) continue;
    if (!c->started_) startComponent(*c);
    if (c->started_ && !c->stepsEachFrame_ && j < 32) o.settled_ |= uint32_t(1) << j;
    if (c->alive() && c->enabled() && o.activeInHierarchy()) c->update();
  }
}

bool Scene::isSettled(const GameObject& o, size_t j) {
  return j < 32 && (o.settled_ >> j & 1);
}

void Scene::trackTransformChanges(size_t room) {
  tracksTransforms_ = true;
  transformChanged_.reserve(room);
}

void Scene::takeTransformChanges(std::vector<GameObject*>& out) {
  out.clear();
  out.swap(transformChanged_);
  ++transformTake_;
  // What was taken may hold the destroyed: a pruning of the new list, empty
  // now, is owed only for those listed from here on.
  movedListHasDead_ = false;
}

void Scene::fixedStep(double dt) {
  for (auto& s : systems_) s->fixedStep(dt);
}

void Scene::deliverContacts() {
  for (auto& s : systems_) s->deliverContacts();
}

void Scene::freeDestroyed() {
  if (!pendingFree_) return;
  pendingFree_ = false;
  // The list of moved objects must not outlive what it points at.
  if (movedListHasDead_)
    transformChanged_.erase(std::remove_if(transformChanged_.begin(), transformChanged_.end(),
                                           [](const GameObject* o) { return !o->alive(); }),
                            transformChanged_.end());
  movedListHasDead_ = false;
  // In scene order, each once, so the lists below drop them in one walk.
  std::sort(lost_.begin(), lost_.end(),
            [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; });
  lost_.erase(std::unique(lost_.begin(), lost_.end()), lost_.end());
  for (GameObject* o : lost_) {
    o->settled_ = 0;  // its components move up
    auto& cs = o->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return !c->alive(); }), cs.end());
  }
  // Gone, or left without components: out of the per-frame pass (the list
  // is the pass's scratch, empty between passes).
  std::vector<GameObject*>& unlisted = passDone_;
  for (GameObject* o : lost_)
    if (o->framePassListed_ && (!o->alive() || o->components_.empty())) {
      o->framePassListed_ = false;
      unlisted.push_back(o);
    }
  eraseListed(withComponents_, unlisted);
  unlisted.clear();
  // The last: erasing frees the objects.
  lost_.erase(
      std::remove_if(lost_.begin(), lost_.end(), [](const GameObject* o) { return o->alive(); }),
      lost_.end());
  eraseListed(objects_, lost_);
  lost_.clear();
}

}  // namespace dc
