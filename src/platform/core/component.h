// Components: the game's behaviour, attached to scene objects.
//
// The engine calls a component at four moments:
//   awake()          when its scene starts or its clone is made (registration);
//   start()          once, before its first frame;
//   update()         each frame while it is enabled and its object is active;
//   onTriggerEnter() when the hero's collider begins touching a trigger
//                    (delivered by the physics world after each fixed step).
// Everything else (tween callbacks, sequence steps, HUD buttons) is a plain call.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/ref.h"
#include "platform/time/sequence.h"

namespace dc {

class Collider;
class Engine;
class GameObject;
class Scene;

class Component : public Handled {
 public:
  // The engine's classes its systems look for on every component of an
  // object moved or switched each frame: a tag read in place of a
  // dynamic_cast's walk of the class's bases.
  enum class EngineBase : uint8_t { None, Collider, Rigidbody };

  Component() = default;
  ~Component() override;

  EngineBase engineBase() const { return engineBase_; }

  GameObject& gameObject() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;

  // A disabled component gets no per-frame step; its sequences go on.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }

  // Starts a timed sequence owned by this component. Its first step runs inside
  // this call; the run ends when it returns, or when this component is
  // destroyed or its object deactivated.
  void startSequence(Sequence sequence);

  // Name the component is registered under in level files.
  std::string_view typeName() const;

  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  // Called once when the component is destroyed, on its own or with its
  // object; not when its whole scene unloads (the scene's tweens and
  // sequences are gone by then). A sequence started here ends with it.
  virtual void onDestroy() {}
  // Called when its object becomes active or inactive in the hierarchy.
  virtual void onEnable() {}
  virtual void onDisable() {}

 protected:
  explicit Component(EngineBase base) : engineBase_(base) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class ComponentRegistry;
  // Whether class T has a per-frame step of its own: a class that does not
  // declare update() names Component's.
  template <class T>
  static constexpr bool hasOwnUpdate() {
    return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
  }
  GameObject* object_ = nullptr;  // the owner; outlives the component
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // Known false only for classes made by their type (the registry, or
  // addComponent), which leave Component's empty step as it is: once started,
  // such a component has nothing for the per-frame pass to do.
  bool stepsEachFrame_ = true;
  EngineBase engineBase_ = EngineBase::None;
};

// `c` as a T when it is one of the engine's tagged classes (Collider,
// Rigidbody and what derives from them), else null.
template <class T, class C>
auto* engineCast(C* c) {
  using Out = std::conditional_t<std::is_const_v<C>, const T, T>;
  return c && c->engineBase() == T::kEngineBase ? static_cast<Out*>(c) : nullptr;
}

}  // namespace dc
