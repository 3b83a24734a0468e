// The scene graph: objects with a transform, a tag, a layer and components.
//
// [SECTION] Template   — object trees stored in level data, cloned at run time
// [SECTION] GameObject — transform, hierarchy, activity, component lookup
// [SECTION] Scene      — owns objects; creation, cloning, destruction, frame phases
//
// Scene order is the order in which objects were created: a loaded scene's
// objects in file order (each parent before its children), then clones and new
// objects as they are made. Per-frame steps run in that order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/inverse_memo.h"
#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace dc {

class Engine;
class Scheduler;
class TweenManager;
class ComponentRegistry;
struct TemplateData;
class SceneSystem;

// [SECTION] Template
// An object tree read from a template file. Copies are cheap (shared data);
// an empty Template is a reference the level data left unset.
class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const TemplateData> data) : data_(std::move(data)) {}
  explicit operator bool() const { return data_ != nullptr; }
  const TemplateData* data() const { return data_.get(); }
  // The file it came from, relative to the assets folder.
  const std::string& path() const;

 private:
  std::shared_ptr<const TemplateData> data_;
};

// [SECTION] GameObject
class GameObject : public Handled {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject() override;

  Scene& scene() const { return *scene_; }

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  // 0..31; a value outside is clamped.
  int layer() const { return layer_; }
  void setLayer(int layer);

  // Names from the scene root down to this object, joined by '/'.
  std::string path() const;
  // Its place in scene order: an object made later has a greater one.
  uint64_t sceneOrder() const { return order_; }

  // --- activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Deactivating ends the timed sequences of every component on and under it.
  void setActive(bool active);

  // --- hierarchy
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const;
  GameObject* findChild(std::string_view name) const;
  // Re-parents (null detaches) keeping the world pose. Under a parent that is
  // already destroyed the object is destroyed with it; a destroyed object
  // stays out of the tree.
  void setParent(GameObject* parent);

  // --- transform (local is relative to the parent; world when there is none)
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setPositionAndRotation(Vec3 p, Quat q);

  Mat4 localToWorld() const;
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Turns the forward axis towards a world point; a target straight above,
  // below or at the object leaves the rotation as it is.
  void lookAt(Vec3 target, Vec3 up = kUp);

  // Bumped on every transform write of this object; the physics world uses it
  // to push code-driven moves before a step.
  unsigned transformVersion() const { return transformVersion_; }

  // --- components
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (c->alive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // This object's component or, failing that, the nearest ancestor's.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  // This object's and every descendant's, in forEachInTree's order.
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out) const;
  // Adds a component; in a running scene it registers at once and first-runs
  // before its first frame, as a cloned one does. On a destroyed object it
  // reads destroyed at once and never registers.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    c->stepsEachFrame_ = Component::hasOwnUpdate<T>();
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class LevelLoader;
  void attach(std::shared_ptr<Component> c);
  // setActive without its trace line (the hidden clones of Scene).
  void setActiveSelf(bool active);
  void markTransformChanged();
  void invalidateWorld();
  // Brings the world pose (matrix, rotation, scale) of this object and of the
  // ancestors it rests on up to date, top down, in a loop.
  void refreshWorld() const;
  // The world pose from the local one and the parent's (up to date).
  void computeWorld() const;
  void activeChanged(bool nowActive);
  // This object's part of activeChanged: its components and the systems.
  void notifyActive(bool nowActive);

  // What a transform write and the per-frame pass touch comes first, packed
  // together: a pose step writes thousands of bones a frame, and each one
  // should cost as few cache lines as can be.
  Scene* scene_;
  GameObject* parent_ = nullptr;
  Vec3 localPosition_{0};
  Quat localRotation_ = kIdentity;
  Vec3 localScale_{1};
  unsigned transformVersion_ = 0;
  // In the scene's list of moved objects while this is the list's take.
  uint64_t transformListedIn_ = 0;
  bool activeSelf_ = true;
  bool framePassListed_ = false;  // in the scene's list for the per-frame pass
  // The world pose as last computed, good while `worldValid_`: the matrix,
  // the rotation and the lossy scale, each composed from the parent's as the
  // chain from the root down composes them. A transform write (or a new
  // parent) clears the flag on the object and its subtree, so an object with
  // a valid pose always has a parent with one, and reading a pose costs a
  // walk up to the first valid ancestor only, once per change.
  mutable bool worldValid_ = false;
  std::vector<GameObject*> children_;
  std::vector<std::shared_ptr<Component>> components_;
  // Bit j: component j has first-run and has no per-frame step, so the pass
  // skips it without reading it. Cleared when components are erased.
  uint32_t settled_ = 0;
  uint64_t order_ = 0;  // place in scene order
  mutable Mat4 world_{1};
  mutable Quat worldRotation_ = kIdentity;
  mutable Vec3 worldScale_{1};
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
};

namespace detail {
// The list every walk of a tree keeps its pending objects on: the thread's,
// kept between walks so that a steady frame allocates nothing. A walk uses
// the part above where it started, so one may run inside another.
std::vector<GameObject*>& treeWalkList();
}  // namespace detail

// Visits `root` and everything under it depth first, a parent before its
// children and the children in order (the draw order), in a loop: a tree of
// any depth (code may parent deeper than a level file can) takes no stack.
// `visit(object)` says whether to go on below that object. It must not change
// the tree; it may start a walk of its own.
template <class Object, class Visit>
void forEachInTree(Object& root, Visit&& visit) {
  std::vector<GameObject*>& list = detail::treeWalkList();
  const size_t base = list.size();
  struct Restore {
    std::vector<GameObject*>& list;
    size_t base;
    ~Restore() { list.resize(base); }
  } restore{list, base};
  list.push_back(const_cast<GameObject*>(&root));
  while (list.size() > base) {
    Object& o = *list.back();
    list.pop_back();
    if (!visit(o)) continue;
    for (size_t i = o.childCount(); i-- > 0;) list.push_back(o.child(i));
  }
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out) const {
  forEachInTree(*this, [&](const GameObject& o) {
    if (auto* t = o.getComponent<T>()) out.push_back(t);
    return true;
  });
}

// [SECTION] Scene
class Scene {
 public:
  Scene(Engine& engine, int buildIndex, std::string path);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& path() const { return path_; }

  TweenManager& tweens() { return *tweens_; }
  Scheduler& sequences() { return *sequences_; }
  // Services that live with the scene (physics, navigation, HUD). Added
  // before the scene starts; found by type.
  template <class S>
  S* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<S*>(s.get())) return t;
    return nullptr;
  }
  SceneSystem& addSystem(std::unique_ptr<SceneSystem> system);
  const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

  // A new empty object (at the origin, under `parent` when given).
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Clones a template at a world position and rotation, optionally under a
  // parent (keeping that world pose). Its components register at once. Under
  // a parent already destroyed (`createObject` too) the new object goes with
  // it: the handles read empty and nothing registers.
  GameObject& instantiate(const Template& templ, Vec3 position, Quat rotation,
                          GameObject* parent = nullptr);
  // Clones made before they are needed, for effects that must not build in
  // the middle of play. `instantiateHidden` clones as `instantiate` does (its
  // components register and awake), at the origin or at `parent`'s pose under
  // it, and hides the clone; `reveal` places it (a world pose) and shows it.
  // Revealed outside the per-frame pass (in a contact, a tween or a
  // sequence), it first-runs and steps from the next frame on, as a clone
  // made at that moment would. Neither is an event of the game, so neither
  // writes an activity line: the trace is the same as with a clone made when
  // revealed.
  GameObject& instantiateHidden(const Template& templ, GameObject* parent = nullptr);
  void reveal(GameObject& clone, Vec3 position, Quat rotation);
  // The object, its children and their components read as destroyed at once;
  // their tweens and sequences end; memory goes at the end of the frame.
  void destroy(GameObject& object);
  void destroy(Component& component);

  // Objects in scene order (destroyed ones included until the frame ends).
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  // Finds an object by its name path from a root ("HUD/WinPanel/Continue").
  GameObject* find(std::string_view path) const;

  template <class T>
  T* findComponent() const {
    for (auto& o : objects_)
      if (o->alive())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  // --- frame phases, called by the engine in the frame order
  void awakeAll();            // every component of the loaded scene registers,
  void startAll();            // then each first-runs
  void update();              // per-frame steps in scene order
  void fixedStep(double dt);  // the systems' fixed step (physics),
  void deliverContacts();     // then the contacts it began
  void freeDestroyed();

  // True once the scene has started: components added from now on register
  // immediately.
  bool running() const { return running_; }

  // Changes whenever a component is added or an object changes parent: a
  // kept answer to "the nearest component of a kind on or above this
  // object" holds while this is unchanged and that component is alive.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }

  // --- transform changes, for the physics world (their one reader)
  // From this call on, every object whose own transform is written is listed,
  // once until the list is taken. Its subtree moved with it: a reader walks it.
  // Called again, it only makes the list's room for `room` objects.
  void trackTransformChanges(size_t room = 64);
  // Hands over the objects listed since the last take, in the order of their
  // first write (destroyed ones included until the frame ends). `out` is
  // cleared first; the two lists trade storage, so a steady frame allocates
  // nothing.
  void takeTransformChanges(std::vector<GameObject*>& out);

 private:
  friend class GameObject;
  friend class LevelLoader;
  void adopt(std::shared_ptr<GameObject> object);
  // One object's part of destroy, once its children are gone.
  void tearDown(GameObject& object);
  void listComponents(GameObject& object);
  void updateObject(GameObject& object);
  // Whether the per-frame pass still has anything to do on the object.
  static bool needsFramePass(const GameObject& object);
  static bool isSettled(const GameObject& object, size_t component);
  void reserveFrameLists();
  void dropFromFramePass();
  // Drops the entries of `list` (in scene order) that are in `drop` (a
  // subsequence of it), comparing addresses alone.
  template <class Entry>
  static void eraseListed(std::vector<Entry>& list, const std::vector<GameObject*>& drop);
  void awakeComponent(Component& c);
  void startComponent(Component& c);
  void killComponent(Component& c);

  Engine* engine_;
  int buildIndex_;
  std::string path_;
  bool running_ = false;
  bool pendingFree_ = false;
  bool tracksTransforms_ = false;
  // Counts the takes of the moved list, so that a take clears the objects'
  // marks without touching them (a posed skeleton lists every bone).
  uint64_t transformTake_ = 1;
  // A destroyed object may be in the moved list: the frame's end prunes it.
  bool movedListHasDead_ = false;
  std::vector<GameObject*> transformChanged_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  uint64_t nextOrder_ = 0;
  uint64_t hierarchyVersion_ = 0;
  // The objects the per-frame pass walks, in scene order: the active ones
  // holding a component that has a per-frame step or has yet to first-run. Most
  // objects are model nodes without components, or hold only data the
  // renderer and the servers read (colliders, labels, lines); a level of a
  // thousand enemies would otherwise be walked in full every frame. An
  // object that loses its last component stays listed until the frame ends.
  std::vector<GameObject*> withComponents_;
  // Listed objects the pass found with nothing left to do, in pass order.
  std::vector<GameObject*> passDone_;
  // The objects destroyed, or that lost a component, since the last free:
  // the end of the frame looks at these and not at the whole scene.
  std::vector<GameObject*> lost_;
  // While the per-frame pass runs: the place it has reached in that list.
  bool updating_ = false;
  size_t updateAt_ = 0;
  // The parents' inverse world matrices of GameObject::setPosition.
  InverseMemo inverses_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Scheduler> sequences_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
};

}  // namespace dc
