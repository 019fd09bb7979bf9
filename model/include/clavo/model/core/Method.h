#pragma once
// Events: a handler plus the identity of what provides it. The identity lets
// generic code (streams, script bridge, inspector) tell whether an event is
// set and by whom, without knowing the handler's signature.
#include <any>
#include <functional>
#include <memory>
#include <utility>

namespace clavo::model {

class TObject;

// A handler as generic code sees it: the providing object and the typed
// std::function inside an any (empty when the event is unset).
struct MethodValue {
  const void* data = nullptr;
  std::any handler;
  bool assigned() const { return handler.has_value(); }
};

template <class Sig>
class Event;

template <class... Args>
class Event<void(Args...)> {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const void* data, Handler fn) : data_(data) { set(std::move(fn)); }
  Event(const Event& other) : data_(other.data_) {
    if (other.fn_) fn_ = std::make_unique<Handler>(*other.fn_);
  }
  Event(Event&&) noexcept = default;
  Event& operator=(const Event& other) {
    if (this != &other) {
      data_ = other.data_;
      if (other.fn_)
        set(*other.fn_);
      else
        fn_.reset();
    }
    return *this;
  }
  Event& operator=(Event&&) noexcept = default;

  explicit operator bool() const { return fn_ != nullptr; }
  void operator()(Args... args) const {
    if (fn_) {
      Handler copy = *fn_;  // the handler may reassign this event
      copy(std::forward<Args>(args)...);
    }
  }
  void clear() {
    fn_.reset();
    data_ = nullptr;
  }
  const void* data() const { return data_; }

  MethodValue toValue() const {
    MethodValue v;
    v.data = data_;
    if (fn_) v.handler = *fn_;
    return v;
  }
  // A value whose handler is of another signature clears the event.
  void fromValue(const MethodValue& v) {
    if (const Handler* h = std::any_cast<Handler>(&v.handler)) {
      set(*h);
      data_ = v.data;
    } else {
      clear();
    }
  }

 private:
  // An empty handler is held as none.
  void set(Handler fn) {
    if (!fn)
      fn_.reset();
    else if (fn_)
      *fn_ = std::move(fn);
    else
      fn_ = std::make_unique<Handler>(std::move(fn));
  }

  const void* data_ = nullptr;
  // Held apart: most events of most objects stay unset, and an empty
  // std::function would take four words in each.
  std::unique_ptr<Handler> fn_;
};

// TNotifyEvent (Sender).
using TNotifyEvent = Event<void(TObject*)>;
// TPosEvent (Sender, X, Y): a pointer position in the sender's client
// coordinates.
using TPosEvent = Event<void(TObject*, int, int)>;
// TChangeEvent (Sender, var Allow): a handler sets Allow to false to veto.
using TChangeEvent = Event<void(TObject*, bool&)>;

}  // namespace clavo::model
