// A callable kept inside the object that holds it, never on the heap: the
// tweens' callbacks capture a handle or two (a `Ref` is a weak pointer, too
// big for std::function's own room), and a tween starts at every cut and coin.
// Callables larger than the room fail to compile, so none silently allocates.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace dc {

template <class Signature, std::size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
 public:
  InlineFunction() = default;
  InlineFunction(std::nullptr_t) {}

  template <class F, class T = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<T, InlineFunction> &&
                                     std::is_invocable_r_v<R, T&, Args...>>>
  InlineFunction(F&& f) {  // NOLINT: converts like std::function
    static_assert(sizeof(T) <= Capacity, "the callable's captures do not fit: capture less");
    static_assert(alignof(T) <= alignof(std::max_align_t), "the callable is over-aligned");
    ::new (static_cast<void*>(room_)) T(std::forward<F>(f));
    ops_ = &kOps<T>;
  }

  InlineFunction(const InlineFunction& other) : ops_(other.ops_) {
    if (ops_) ops_->copy(room_, other.room_);
  }
  // A moved-from callback is empty, as a moved-from std::function is here.
  InlineFunction(InlineFunction&& other) noexcept : ops_(other.ops_) {
    if (ops_) ops_->move(room_, other.room_);
    other.reset();
  }
  InlineFunction& operator=(const InlineFunction& other) {
    if (this != &other) {
      reset();
      if (other.ops_) other.ops_->copy(room_, other.room_);
      ops_ = other.ops_;
    }
    return *this;
  }
  InlineFunction& operator=(InlineFunction&& other) noexcept {
    if (this != &other) {
      reset();
      if (other.ops_) other.ops_->move(room_, other.room_);
      ops_ = other.ops_;
      other.reset();
    }
    return *this;
  }
  InlineFunction& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  ~InlineFunction() { reset(); }

  explicit operator bool() const { return ops_ != nullptr; }
  R operator()(Args... args) const { return ops_->call(room_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(void*, const void*);
    void (*move)(void*, void*);
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kOps = {
      [](void* p, Args&&... args) -> R {
        return (*static_cast<T*>(p))(std::forward<Args>(args)...);
      },
      [](void* to, const void* from) { ::new (to) T(*static_cast<const T*>(from)); },
      [](void* to, void* from) { ::new (to) T(std::move(*static_cast<T*>(from))); },
      [](void* p) { static_cast<T*>(p)->~T(); },
  };

  void reset() {
    if (ops_) ops_->destroy(room_);
    ops_ = nullptr;
  }

  // mutable: calling a callable does not change the InlineFunction, as with
  // std::function.
  alignas(std::max_align_t) mutable std::byte room_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace dc
