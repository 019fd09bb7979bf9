#pragma once
// Invokers: the script members of one program object beyond its published
// properties (methods with arguments, indexed and computed properties).
// ThsInvoke serves every persistent object and gives each the base members
// "self", "get", "getinstance", "script", "classtype" and "ordpropasstring";
// descendants add their own in RegisterMembers.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clavo/com/Dispatch.h"
#include "clavo/model/core/Component.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/InvalidArgCount.h"
#include "clavo/scripting/ObjectRef.h"

namespace clavo::scripting {

class ThsVCL2Dispatch;

enum ThsInvokeKind { ikMethod = 0, ikGet = 1, ikPut = 2 };

class ThsInvoke : public model::TPersistent, public IhsObjectRef {
  CLAVO_CLASS()
 public:
  // A member handler: (kind, member name lower-cased and trimmed, the
  // argument array (Empty without arguments, a put's value last), result).
  // The result comes in as Null for gets and Empty otherwise.
  using Handler = std::function<void(ThsInvokeKind kind, const std::string& name,
                                     const com::Variant& args, com::Variant& result)>;

  explicit ThsInvoke(model::TObject* object);
  ~ThsInvoke() override;

  // The served object (nullptr once it is gone).
  model::TObject* Object() const { return object_.get(); }
  model::TObject* Context() const { return context_.get(); }
  void SetContext(model::TObject* context) { context_ = context; }
  ThsVCL2Dispatch* Wrapper() const { return wrapper_; }
  void SetWrapper(ThsVCL2Dispatch* wrapper) { wrapper_ = wrapper; }

  // The served object when it is a component.
  virtual model::TComponent* GetOwnerComponent() const;
  // A member of that name (registering the members on the first call), or
  // a published property of the invoker's own class.
  virtual bool HasMember(std::string_view name);
  // Serves a call; false when the name is none of the invoker's.
  virtual bool Invoke(ThsInvokeKind kind, std::string_view name, const com::Variant& args,
                      com::Variant& result);

  // IUnknown without counting: an interface reference never keeps an
  // invoker alive.
  com::HRESULT QueryInterface(const com::Guid& riid, void** out) override;
  com::ULONG AddRef() override { return com::ULONG(-1); }
  com::ULONG Release() override { return com::ULONG(-1); }
  model::TObject* GetObject() override { return Object(); }

  // Argument checks for handlers; all raise EhsInvalidArgCount.
  [[noreturn]] static void RaiseInvalidArgs(std::string_view name, std::string_view text);
  static void CheckArgCount(const com::Variant& args, int minIndex, std::string_view name,
                            std::string_view syntax);
  // Element `index` as 8-bit text / as a 32-bit integer.
  static AnsiString GetStrArg(const com::Variant& args, int index, std::string_view name,
                              std::string_view syntax);
  static std::int32_t GetIntArg(const com::Variant& args, int index, std::string_view name,
                                std::string_view syntax);

  // A new object of a class of the model's class registry ("T" + name tried
  // second) as an IDispatch. A component gets the served component as
  // owner; an object without owner is freed with its wrapper. Classes that
  // cannot be created by name (windows among them) raise "Class not
  // created " followed by the name, like unknown ones.
  com::ComPtr<com::IDispatch> CreateInstance(std::string_view className);

  // Lower-cases ASCII letters and trims blanks and control characters.
  static std::string MemberName(std::string_view name);

 protected:
  // Adds the members; descendants call the base first, then add theirs.
  virtual void RegisterMembers();
  // The first registration of a name wins.
  void AddMethod(std::string_view name, Handler handler);
  void AddProperty(std::string_view name, Handler handler) { AddMethod(name, std::move(handler)); }
  template <class D>
  void AddMethod(std::string_view name,
                 void (D::*handler)(ThsInvokeKind, const std::string&, const com::Variant&, com::Variant&)) {
    D* self = static_cast<D*>(this);
    AddMethod(name, Handler([self, handler](ThsInvokeKind k, const std::string& n, const com::Variant& a,
                                            com::Variant& r) { (self->*handler)(k, n, a, r); }));
  }
  template <class D>
  void AddProperty(std::string_view name,
                   void (D::*handler)(ThsInvokeKind, const std::string&, const com::Variant&, com::Variant&)) {
    AddMethod(name, handler);
  }
  void ClearMembers();
  bool Registered() const { return registered_; }

 private:
  void DoSelf(ThsInvokeKind, const std::string&, const com::Variant&, com::Variant& result);
  void DoGetInstance(ThsInvokeKind, const std::string&, const com::Variant& args, com::Variant& result);
  void DoScript(ThsInvokeKind, const std::string&, const com::Variant& args, com::Variant& result);
  void DoOrdPropAsString(ThsInvokeKind kind, const std::string& name, const com::Variant& args,
                         com::Variant& result);
  const Handler* findMember(const std::string& lowerName) const;

  WeakRef<model::TObject> object_;
  WeakRef<model::TObject> context_;
  std::vector<std::pair<std::string, Handler>> members_;
  bool registered_ = false;
  ThsVCL2Dispatch* wrapper_ = nullptr;
};

}  // namespace clavo::scripting
