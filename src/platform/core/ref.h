// Weak handles between scene objects and components.
//
// A scene is the only owner of its objects and their components. Everything
// else holds a Ref<T>: it reads empty the moment its target is destroyed (not
// only when the memory goes at the end of the frame), and never dangles, even
// after the whole scene is gone. Class-wide `instance` slots are Refs.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/base/prefetch.h"

namespace dc {

// Base of everything a Ref can point at.
class Handled : public std::enable_shared_from_this<Handled> {
 public:
  virtual ~Handled() = default;
  Handled() = default;
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;

  // False from the moment the target is destroyed.
  bool alive() const { return alive_; }

 private:
  friend class Scene;
  friend class GameObject;
  bool alive_ = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : raw_(target) {
    if (target)
      ctl_ = static_cast<Handled*>(const_cast<std::remove_const_t<T>*>(target))->weak_from_this();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ctl_(other.ctl_), raw_(other.raw_) {}

  // The target, or null when there is none or it has been destroyed.
  T* get() const {
    if (!raw_ || ctl_.expired()) return nullptr;
    return static_cast<const Handled*>(raw_)->alive() ? raw_ : nullptr;
  }
  // Asks the caches for what get() and a write to the target will read: the
  // handle's count and the target's first fields, which a shared object keeps
  // in one block. Posing a thousand skeletons reads as many bones scattered
  // on the heap; asked for a model ahead, their misses overlap. A prefetch
  // never faults, so a target gone is no matter (the handle keeps its block).
  void prefetch() const {
    if (raw_) prefetchLines(static_cast<const Handled*>(raw_), -16, 176);
  }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferenced an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }

  void reset() {
    ctl_.reset();
    raw_ = nullptr;
  }

  // Same target (by identity of the owner, so a freed address reused by a new
  // object never compares equal to an old handle).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return !ctl_.owner_before(other.ctl_) && !other.ctl_.owner_before(ctl_) &&
           static_cast<const void*>(raw_) == static_cast<const void*>(other.raw_);
  }

 private:
  template <class U>
  friend class Ref;
  template <class U, class V>
  friend Ref<U> refCast(const Ref<V>&);
  std::weak_ptr<Handled> ctl_;
  T* raw_ = nullptr;
};

// A handle to the same target seen as U, or empty if it is not a U.
template <class U, class V>
Ref<U> refCast(const Ref<V>& ref) {
  return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace dc
