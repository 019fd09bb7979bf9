#pragma once
// Non-owning references that clear themselves when their object is destroyed.
// An object opts in by deriving from WeakReferable; a WeakRef<T> to it reads
// as nullptr from the moment the object's destructor starts.
#include <memory>

namespace clavo {

class WeakReferable {
 public:
  WeakReferable() = default;
  WeakReferable(const WeakReferable&) {}
  WeakReferable& operator=(const WeakReferable&) { return *this; }
  virtual ~WeakReferable() = default;

  // Called first thing by destructors of classes whose references must clear
  // before their own teardown runs (owners announcing destruction).
  void expireWeakReferences() {
    alive_.reset();
    expired_ = true;
  }

 private:
  template <class T>
  friend class WeakRef;
  // The token references watch, made with the first reference: most
  // objects (a key's bevels, a label's font) never get one. Empty once the
  // object expired.
  const std::shared_ptr<char>& alive() const {
    if (!alive_ && !expired_) alive_ = std::make_shared<char>(0);
    return alive_;
  }
  mutable std::shared_ptr<char> alive_;
  bool expired_ = false;
};

template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  WeakRef(T* object) { reset(object); }

  void reset(T* object = nullptr) {
    object_ = object;
    if (object) {
      const WeakReferable* base = object;
      alive_ = base->alive();
      if (alive_.expired()) object_ = nullptr;
    } else {
      alive_.reset();
    }
  }
  WeakRef& operator=(T* object) {
    reset(object);
    return *this;
  }

  T* get() const { return alive_.expired() ? nullptr : object_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* object_ = nullptr;
  std::weak_ptr<char> alive_;
};

}  // namespace clavo
