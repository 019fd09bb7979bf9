#pragma once
// Reference-counted interfaces in the shape of the component object model:
// every interface derives from IUnknown, names its identifier as `iid`, and
// objects free themselves when their count returns to zero.
#include <atomic>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "clavo/com/Guid.h"
#include "clavo/com/HResult.h"

namespace clavo::com {

using ULONG = std::uint32_t;

class IUnknown {
 public:
  static constexpr Guid iid = guid("00000000-0000-0000-C000-000000000046");
  // Hands out the interface `riid` with one reference added, or sets *out to
  // nullptr and answers E_NOINTERFACE.
  virtual HRESULT QueryInterface(const Guid& riid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go away through Release only
};

// Owns one reference to an interface.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes a new reference to `p`.
  ComPtr(T* p) : p_(p) { if (p_) p_->AddRef(); }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  ComPtr(const ComPtr<U>& o) : ComPtr(static_cast<T*>(o.get())) {}
  ~ComPtr() { reset(); }

  ComPtr& operator=(const ComPtr& o) { ComPtr(o).swap(*this); return *this; }
  ComPtr& operator=(ComPtr&& o) noexcept { ComPtr(std::move(o)).swap(*this); return *this; }
  ComPtr& operator=(std::nullptr_t) { reset(); return *this; }

  // Adopts a reference the caller already owns (from QueryInterface, a
  // factory, or an out parameter).
  static ComPtr adopt(T* p) { ComPtr r; r.p_ = p; return r; }
  // Gives up the reference without releasing it.
  T* detach() { return std::exchange(p_, nullptr); }
  void reset() { if (T* p = std::exchange(p_, nullptr)) p->Release(); }
  void swap(ComPtr& o) noexcept { std::swap(p_, o.p_); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out parameters: releases what is held and exposes the slot.
  T** put() { reset(); return &p_; }

  // QueryInterface for U; empty when the object does not offer it.
  template <class U>
  ComPtr<U> as() const {
    if (!p_) return {};
    void* out = nullptr;
    if (failed(p_->QueryInterface(U::iid, &out))) return {};
    return ComPtr<U>::adopt(static_cast<U*>(out));
  }

  friend bool operator==(const ComPtr& a, const ComPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const ComPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  T* p_ = nullptr;
};

// Implements IUnknown for a class offering the interfaces Ifaces...: a
// thread-safe count, deletion at zero, and QueryInterface over the listed
// interfaces' `iid`s (IUnknown answers with the first one).
//   class Thing : public ComObject<IDispatch, IMyThing> { ... };
//   ComPtr<IDispatch> d = makeCom<Thing>(args...);
template <class... Ifaces>
class ComObject : public Ifaces... {
  static_assert(sizeof...(Ifaces) > 0);

 public:
  HRESULT QueryInterface(const Guid& riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (riid == IUnknown::iid) {
      *out = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      (void)((riid == Ifaces::iid ? (*out = static_cast<Ifaces*>(this), true) : false) || ...);
      if (!*out) return queryExtra(riid, out);
    }
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  ULONG refCount() const { return refs_; }

 protected:
  using First = std::tuple_element_t<0, std::tuple<Ifaces...>>;
  virtual ~ComObject() = default;
  // Interfaces beyond the listed ones: those reached through their
  // inheritance (IDispatch when the class lists a dispatch-derived
  // interface) or held by another object. Sets *out with a reference added.
  virtual HRESULT queryExtra(const Guid&, void** out) {
    *out = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> refs_{0};
};

template <class T, class... Args>
ComPtr<T> makeCom(Args&&... args) {
  return ComPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace clavo::com
