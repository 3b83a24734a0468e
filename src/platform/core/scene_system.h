// A service that lives with one scene (the physics world, navigation, the HUD
// canvas). The scene tells it about components leaving, so a collider that is
// destroyed during a contact delivery leaves the world at once.
#pragma once

namespace dc {

class Component;
class GameObject;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Once, after every component of a loaded scene has registered.
  virtual void sceneStarted() {}
  // Right after the frame's input is sampled (HUD buttons take presses here).
  virtual void frameInput() {}
  // Physics phase: one fixed step of `dt` scaled seconds.
  virtual void fixedStep(double /*dt*/) {}
  // Right after each fixed step: the contacts that step began reach the
  // components they concern.
  virtual void deliverContacts() {}
  // After tweens and sequences, before destroyed objects are freed: what
  // draws from the frame's final transforms (animation poses, particles)
  // settles here.
  virtual void frameEnd() {}
  // A component is destroyed (or its scene unloads); it is still readable.
  virtual void componentRemoved(Component& /*c*/) {}
  // An object became active or inactive in the hierarchy.
  virtual void activeChanged(GameObject& /*o*/) {}
};

}  // namespace dc
