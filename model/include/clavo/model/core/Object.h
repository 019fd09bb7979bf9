#pragma once
// The root of the model's class tree and its run-time class information:
// per-class property tables that a descendant extends and re-publishes.
#include <cstdint>
#include <any>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "clavo/model/core/NameHash.h"
#include "clavo/model/core/Method.h"
#include "clavo/model/core/TypeInfo.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

class TObject;
class TPersistent;
class TComponent;
class TFiler;
struct ClassInfo;

enum class StoredRule { Always, Never, Test };

// A published property's accessor: one pointer to a callable its class
// stored when it built its table (see PropBindings). Empty when the
// property lacks that accessor; calling an empty one throws
// std::bad_function_call.
template <class Sig>
class PropAccessor;
template <class R, class... A>
class PropAccessor<R(A...)> {
 public:
  // Called with the binding itself, which holds the callable after it.
  using Thunk = R (*)(const void* binding, A... args);

  PropAccessor() = default;
  explicit PropAccessor(const Thunk* binding) : binding_(binding) {}
  explicit operator bool() const { return binding_ != nullptr; }
  R operator()(A... args) const {
    if (!binding_) throw std::bad_function_call();
    return (*binding_)(binding_, std::forward<A>(args)...);
  }

 private:
  const Thunk* binding_ = nullptr;
};

// The callables behind a class's property accessors, packed into a few
// blocks instead of one allocation each. A class's table keeps its
// parent's bindings alive: inherited entries point into them.
class PropBindings {
 public:
  explicit PropBindings(std::shared_ptr<const PropBindings> parent) : parent_(std::move(parent)) {}
  PropBindings(const PropBindings&) = delete;
  PropBindings& operator=(const PropBindings&) = delete;
  ~PropBindings();

  // Stores `f` and returns an accessor calling it.
  template <class Sig, class F>
  PropAccessor<Sig> bind(F f) {
    return bindAs(static_cast<Sig*>(nullptr), std::move(f));
  }

 private:
  template <class R, class... A, class F>
  PropAccessor<R(A...)> bindAs(R (*)(A...), F f) {
    using Thunk = typename PropAccessor<R(A...)>::Thunk;
    // Standard layout, so the binding's address is that of its thunk.
    struct Node {
      Thunk thunk;
      alignas(F) unsigned char callable[sizeof(F)];
    };
    static_assert(std::is_standard_layout_v<Node>);
    static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    void* at = allocate(sizeof(Node), alignof(Node));
    Node* node = ::new (at) Node;
    node->thunk = [](const void* binding, A... args) -> R {
      const F& call = *std::launder(reinterpret_cast<const F*>(static_cast<const Node*>(binding)->callable));
      return call(std::forward<A>(args)...);
    };
    F* stored = ::new (static_cast<void*>(node->callable)) F(std::move(f));
    if constexpr (!std::is_trivially_destructible_v<F>)
      destructors_.push_back({stored, [](void* c) { static_cast<F*>(c)->~F(); }});
    return PropAccessor<R(A...)>(&node->thunk);
  }
  void* allocate(size_t size, size_t align);

  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    size_t size = 0;
    size_t used = 0;
  };
  std::vector<Block> blocks_;
  std::vector<std::pair<void*, void (*)(void*)>> destructors_;
  std::shared_ptr<const PropBindings> parent_;
};

// One published property. Accessors not matching the property's kind are
// empty; a property without a setter is read-only, one without a getter
// write-only.
struct PropInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  std::optional<int64_t> defaultValue;  // ordinal kinds only
  StoredRule stored = StoredRule::Always;
  int index = 0;  // position in the class's table
  PropAccessor<bool(const TObject&)> storedTest;

  // Integer, Char, Enumeration, Set (bit mask of ordinals 0..31), Int64.
  PropAccessor<int64_t(const TObject&)> getOrd;
  PropAccessor<void(TObject&, int64_t)> setOrd;
  // For values with a rule of their own (geometry), set together; code
  // inside the model asks neither. checkOrd refuses (throws for) a value a
  // user gives (inspector, scripts) that the object cannot take, and writes
  // nothing; holdOrd gives the nearest value the object takes, which is
  // what a stored value (stream readers, importers) becomes.
  PropAccessor<void(const TObject&, int64_t)> checkOrd;
  PropAccessor<int64_t(const TObject&, int64_t)> holdOrd;
  PropAccessor<double(const TObject&)> getFloat;
  PropAccessor<void(TObject&, double)> setFloat;
  // 8-bit text (String) or UTF-16 text (WString).
  PropAccessor<AnsiString(const TObject&)> getStr;
  PropAccessor<void(TObject&, const AnsiString&)> setStr;
  PropAccessor<std::u16string(const TObject&)> getWStr;
  PropAccessor<void(TObject&, const std::u16string&)> setWStr;
  // Object: a component reference is stored; an owned persistent object is
  // copied into (Assign).
  PropAccessor<TObject*(const TObject&)> getObj;
  PropAccessor<void(TObject&, TObject*)> setObj;
  PropAccessor<MethodValue(const TObject&)> getMethod;
  PropAccessor<void(TObject&, const MethodValue&)> setMethod;
  // Variant: the value travels type-erased (the scripting layer's Variant
  // inside a std::any) so the model needs no automation headers.
  PropAccessor<std::any(const TObject&)> getVariant;
  PropAccessor<void(TObject&, const std::any&)> setVariant;

  PropKind kind() const { return type->kind; }
  bool readable() const;
  bool writable() const;
  // Whether the stored rule lets the writer consider the property at all.
  bool isStored(const TObject& obj) const;
};

// Named hook for published methods of a root; the system's roots have none.
struct PublishedMethod {
  std::string name;
};

struct ClassInfo {
  std::string name;
  const ClassInfo* parent = nullptr;
  bool isComponent = false;
  bool isCollectionItem = false;
  // Creates an instance for the reader and the class registry. A component
  // class gets the owner; other classes ignore it. Empty for abstract classes.
  std::function<TObject*(TComponent* owner)> create;
  std::vector<PropInfo> props;  // full table: inherited entries first
  std::vector<PublishedMethod> methods;
  // Case-insensitive index of props, built with the table.
  NameSlots propSlots;
  // What the accessors of props call.
  std::shared_ptr<const PropBindings> bindings;

  const PropInfo* findProp(std::string_view propName) const;  // case-insensitive
  bool inheritsFrom(const ClassInfo& other) const;
  bool inheritsFrom(std::string_view className) const;
  // Builds propSlots for the current props.
  void indexProps();
};

class TObject : public WeakReferable {
 public:
  virtual ~TObject() = default;
  static const ClassInfo& staticClassInfo();
  virtual const ClassInfo& classInfo() const { return staticClassInfo(); }
  const std::string& ClassName() const { return classInfo().name; }
  bool InheritsFrom(const ClassInfo& cls) const { return classInfo().inheritsFrom(cls); }
  template <class T>
  bool is() const {
    return dynamic_cast<const T*>(this) != nullptr;
  }
};

// Declares the class information of a model class. The table itself is built
// in the .cpp with ClassBuilder.
#define CLAVO_CLASS()                                         \
 public:                                                      \
  static const ::clavo::model::ClassInfo& staticClassInfo();  \
  const ::clavo::model::ClassInfo& classInfo() const override { return staticClassInfo(); }

// Builds a class's table: starts from the parent's entries; a property
// published again keeps its position and takes the new attributes, new ones
// are appended in declaration order.
template <class T>
class ClassBuilder {
 public:
  ClassBuilder(std::string name, const ClassInfo* parent)
      : bindings_(std::make_shared<PropBindings>(parent ? parent->bindings : nullptr)) {
    info_.name = std::move(name);
    info_.parent = parent;
    if (parent) {
      info_.props.reserve(parent->props.size() + kNewPropsGuess);
      info_.props = parent->props;
      info_.isComponent = parent->isComponent;
      info_.isCollectionItem = parent->isCollectionItem;
    }
  }

  ClassBuilder& component() {
    info_.isComponent = true;
    return *this;
  }
  ClassBuilder& collectionItem() {
    info_.isCollectionItem = true;
    return *this;
  }
  // Registers a way to create the class: component classes take the owner.
  ClassBuilder& creatable() {
    if constexpr (std::is_constructible_v<T, TComponent*>) {
      info_.create = [](TComponent* owner) -> TObject* { return new T(owner); };
    } else {
      info_.create = [](TComponent*) -> TObject* { return new T(); };
    }
    return *this;
  }

  // Ordinal kinds (integer, char, enumeration, set, int64). Getter and
  // setter are any callables on T (member function pointers included);
  // pass nullptr for a missing one.
  template <class G, class S>
  ClassBuilder& ordinal(std::string name, const TypeInfo& type, G get, S set) {
    PropInfo& p = entry(std::move(name), type);
    if constexpr (!std::is_null_pointer_v<G>)
      p.getOrd = bind<int64_t(const TObject&)>([get](const TObject& o) -> int64_t {
        return static_cast<int64_t>(std::invoke(get, static_cast<const T&>(o)));
      });
    if constexpr (!std::is_null_pointer_v<S>)
      p.setOrd = bind<void(TObject&, int64_t)>([set](TObject& o, int64_t v) { invokeSet(set, static_cast<T&>(o), v); });
    return *this;
  }
  template <class G, class S>
  ClassBuilder& integer(std::string name, G get, S set) {
    return ordinal(std::move(name), typeInteger(), get, set);
  }
  template <class G, class S>
  ClassBuilder& boolean(std::string name, G get, S set) {
    return ordinal(std::move(name), typeBoolean(), get, set);
  }
  template <class G, class S>
  ClassBuilder& floating(std::string name, G get, S set) {
    PropInfo& p = entry(std::move(name), typeDouble());
    if constexpr (!std::is_null_pointer_v<G>)
      p.getFloat = bind<double(const TObject&)>(
          [get](const TObject& o) { return double(std::invoke(get, static_cast<const T&>(o))); });
    if constexpr (!std::is_null_pointer_v<S>)
      p.setFloat = bind<void(TObject&, double)>([set](TObject& o, double v) { std::invoke(set, static_cast<T&>(o), v); });
    return *this;
  }
  // 8-bit text properties: the getter gives an AnsiString, the setter
  // takes one (a plain std::string does not compile here).
  template <class G, class S>
  ClassBuilder& string(std::string name, G get, S set, const TypeInfo& type = typeAnsiString()) {
    PropInfo& p = entry(std::move(name), type);
    if constexpr (!std::is_null_pointer_v<G>)
      p.getStr = bind<AnsiString(const TObject&)>([get](const TObject& o) -> AnsiString {
        return std::invoke(get, static_cast<const T&>(o));
      });
    if constexpr (!std::is_null_pointer_v<S>)
      p.setStr = bind<void(TObject&, const AnsiString&)>(
          [set](TObject& o, const AnsiString& v) { std::invoke(set, static_cast<T&>(o), v); });
    return *this;
  }
  template <class G, class S>
  ClassBuilder& wideString(std::string name, G get, S set) {
    PropInfo& p = entry(std::move(name), typeWideString());
    if constexpr (!std::is_null_pointer_v<G>)
      p.getWStr = bind<std::u16string(const TObject&)>(
          [get](const TObject& o) { return std::u16string(std::invoke(get, static_cast<const T&>(o))); });
    if constexpr (!std::is_null_pointer_v<S>)
      p.setWStr = bind<void(TObject&, const std::u16string&)>(
          [set](TObject& o, const std::u16string& v) { std::invoke(set, static_cast<T&>(o), v); });
    return *this;
  }
  // Object properties: the getter returns a pointer to a TObject descendant;
  // the setter takes one (nullptr allowed).
  template <class G, class S>
  ClassBuilder& object(std::string name, const TypeInfo& type, G get, S set) {
    PropInfo& p = entry(std::move(name), type);
    if constexpr (!std::is_null_pointer_v<G>)
      p.getObj = bind<TObject*(const TObject&)>([get](const TObject& o) -> TObject* {
        return const_cast<TObject*>(static_cast<const TObject*>(std::invoke(get, static_cast<const T&>(o))));
      });
    if constexpr (!std::is_null_pointer_v<S>)
      p.setObj = bind<void(TObject&, TObject*)>([set](TObject& o, TObject* v) { invokeSetObj(set, static_cast<T&>(o), v); });
    return *this;
  }
  // Variant properties of value type V (the automation Variant): the getter
  // returns a V, the setter takes one; other values are not written.
  template <class V, class G, class S>
  ClassBuilder& variant(std::string name, G get, S set) {
    PropInfo& p = entry(std::move(name), typeVariant());
    if constexpr (!std::is_null_pointer_v<G>)
      p.getVariant = bind<std::any(const TObject&)>(
          [get](const TObject& o) { return std::any(V(std::invoke(get, static_cast<const T&>(o)))); });
    if constexpr (!std::is_null_pointer_v<S>)
      p.setVariant = bind<void(TObject&, const std::any&)>([set](TObject& o, const std::any& v) {
        if (const V* value = std::any_cast<V>(&v)) std::invoke(set, static_cast<T&>(o), *value);
      });
    return *this;
  }
  // Event properties held in an Event<> member (of T or of a base of T).
  template <class E, class B>
  ClassBuilder& event(std::string name, const TypeInfo& type, E B::*member) {
    static_assert(std::is_base_of_v<B, T>);
    PropInfo& p = entry(std::move(name), type);
    p.getMethod = bind<MethodValue(const TObject&)>(
        [member](const TObject& o) { return (static_cast<const T&>(o).*member).toValue(); });
    p.setMethod = bind<void(TObject&, const MethodValue&)>(
        [member](TObject& o, const MethodValue& v) { (static_cast<T&>(o).*member).fromValue(v); });
    return *this;
  }

  // Attributes of the entry declared last.
  ClassBuilder& defaultValue(int64_t v) {
    last().defaultValue = v;
    return *this;
  }
  ClassBuilder& noDefault() {
    last().defaultValue.reset();
    return *this;
  }
  ClassBuilder& storedNever() {
    last().stored = StoredRule::Never;
    return *this;
  }
  // `hold` and `check` are callables taking a const T& and the int64_t
  // value: `hold` gives the nearest value the property's rule allows,
  // `check` throws for a value the property refuses.
  template <class H, class C>
  ClassBuilder& ruledBy(H hold, C check) {
    last().holdOrd = bind<int64_t(const TObject&, int64_t)>(
        [hold](const TObject& o, int64_t v) -> int64_t { return hold(static_cast<const T&>(o), v); });
    last().checkOrd = bind<void(const TObject&, int64_t)>(
        [check](const TObject& o, int64_t v) { check(static_cast<const T&>(o), v); });
    return *this;
  }
  // `test` is any callable taking a const T&.
  template <class F>
  ClassBuilder& storedWhen(F test) {
    last().stored = StoredRule::Test;
    last().storedTest =
        bind<bool(const TObject&)>([test](const TObject& o) -> bool { return test(static_cast<const T&>(o)); });
    return *this;
  }
  // Re-publishes an inherited property with other attributes (position kept).
  ClassBuilder& republish(std::string_view name) {
    for (size_t i = 0; i < info_.props.size(); ++i)
      if (info_.props[i].name == name) {
        last_ = i;
        return *this;
      }
    throw std::logic_error("republish of unknown property " + std::string(name));
  }
  // Removes an inherited property from the table (a class that does not
  // publish what its base does).
  ClassBuilder& unpublish(std::string_view name) {
    for (size_t i = 0; i < info_.props.size(); ++i)
      if (info_.props[i].name == name) {
        info_.props.erase(info_.props.begin() + long(i));
        renumber();
        return *this;
      }
    return *this;
  }
  ClassBuilder& method(std::string name) {
    info_.methods.push_back({std::move(name)});
    return *this;
  }

  ClassInfo build() {
    renumber();
    info_.indexProps();
    info_.bindings = std::move(bindings_);
    return std::move(info_);
  }

 private:
  template <class S>
  static void invokeSet(S set, T& o, int64_t v) {
    using Arg = typename SetterArg<S>::type;
    if constexpr (std::is_same_v<Arg, void>)
      std::invoke(set, o, v);
    else
      std::invoke(set, o, static_cast<Arg>(v));
  }
  template <class S>
  static void invokeSetObj(S set, T& o, TObject* v) {
    using Arg = typename SetterArg<S>::type;
    if constexpr (std::is_same_v<Arg, void>)
      std::invoke(set, o, v);
    else
      std::invoke(set, o, dynamic_cast<Arg>(v));
  }
  // Deduces a member setter's parameter type so enum and narrow integer
  // setters can be named directly.
  template <class S>
  struct SetterArg {
    using type = void;
  };
  template <class C, class A>
  struct SetterArg<void (C::*)(A)> {
    using type = std::remove_cvref_t<A>;
  };

  PropInfo& entry(std::string name, const TypeInfo& type) {
    for (size_t i = 0; i < info_.props.size(); ++i) {
      if (info_.props[i].name == name) {
        PropInfo fresh;
        fresh.name = std::move(name);
        fresh.type = &type;
        info_.props[i] = std::move(fresh);
        last_ = i;
        return info_.props[i];
      }
    }
    PropInfo p;
    p.name = std::move(name);
    p.type = &type;
    info_.props.push_back(std::move(p));
    last_ = info_.props.size() - 1;
    return info_.props.back();
  }
  PropInfo& last() { return info_.props.at(last_); }
  void renumber() {
    for (size_t i = 0; i < info_.props.size(); ++i) info_.props[i].index = int(i);
  }
  template <class Sig, class F>
  PropAccessor<Sig> bind(F f) {
    return bindings_->template bind<Sig>(std::move(f));
  }

  // Room kept for a class's own properties beyond its parent's.
  static constexpr size_t kNewPropsGuess = 16;
  ClassInfo info_;
  std::shared_ptr<PropBindings> bindings_;
  size_t last_ = 0;
};

}  // namespace clavo::model
