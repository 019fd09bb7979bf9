#pragma once
// ThsVCL2Dispatch: the IDispatch of one program object. A script reaches,
// in this order, the object's published properties, the members of its
// invoker, and the components it owns (by name, or with the prefix
// "comp_"). Names are resolved on first use and numbered from DispIdBase
// in that order; at most one wrapper exists per object at a time.
//
// When the object is destroyed the wrapper stays for its script clients
// and answers as for an object that is gone: known names keep their
// numbers, gets give Null, puts do nothing, method calls give E_NOTIMPL.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clavo/com/Dispatch.h"
#include "clavo/model/core/Component.h"
#include "clavo/scripting/Invoker.h"
#include "clavo/scripting/ObjectRef.h"

namespace clavo::scripting {

inline constexpr com::DISPID DispIdBase = 0xFF0000;

class ThsVCL2Dispatch : public com::ComObject<com::IDispatch, IhsDispatchOptions, IhsObjectRef> {
 public:
  // Made only by GetDispatchWrapper; the count is 0 until a client takes
  // an interface.
  explicit ThsVCL2Dispatch(model::TObject* object);

  // The wrapped object, nullptr once it is gone.
  model::TObject* Object();
  bool OwnsObject() const { return ownsObject_; }
  // The wrapper frees the object when it is itself freed.
  void SetOwnsObject(bool value) { ownsObject_ = value; }
  model::TObject* Context() const { return context_.get(); }
  void SetContext(model::TObject* context) { context_ = context; }
  // The object's invoker, made on first need; nullptr when the object is
  // gone or no invoker serves its class.
  ThsInvoke* GetInvoker();

  // Names resolved so far, lower-cased; DISPID = DispIdBase + index.
  const std::vector<std::string>& Names() const { return names_; }
  com::DISPID NewDispID() { return ++nextDispId_; }
  // Resolves a lower-cased name not yet in Names (appending it).
  bool FindDispID(const std::string& name, com::DISPID& dispId);

  // Read and write `name` on `instance` (the object, or an invoker serving
  // its own published properties). `params` is the call's argument block,
  // used when the name is no published property of `instance`.
  void GetPropValue(model::TObject* instance, std::string_view name, const com::DispParams* params,
                    com::Variant& result);
  void SetPropValue(model::TObject* instance, std::string_view name, const com::Variant& value,
                    const com::DispParams* params);

  // IDispatch
  com::HRESULT GetTypeInfoCount(std::uint32_t* count) override;
  com::HRESULT GetTypeInfo(std::uint32_t index, com::LCID lcid, com::ITypeInfo** info) override;
  com::HRESULT GetIDsOfNames(const com::Guid& riid, const char16_t* const* names, std::uint32_t count,
                             com::LCID lcid, com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID member, const com::Guid& riid, com::LCID lcid, std::uint16_t flags,
                      com::DispParams* params, com::Variant* result, com::ExcepInfo* excepInfo,
                      std::uint32_t* argErr) override;
  // IhsDispatchOptions
  bool GetNoProperties() override { return noProperties_; }
  void SetNoProperties(bool value) override { noProperties_ = value; }
  // IhsObjectRef
  model::TObject* GetObject() override { return Object(); }

 protected:
  ~ThsVCL2Dispatch() override;

 private:
  // The object was destroyed: drop the invoker and the cache entry.
  void objectGone();
  // The object's own IDispatch, when it has one.
  com::IDispatch* objectDispatch();
  com::HRESULT invokeNamed(const std::string& name, std::uint16_t flags, com::DispParams* params,
                           com::Variant* result);

  com::DISPID nextDispId_ = DispIdBase;
  std::unique_ptr<ThsInvoke> invoker_;
  std::vector<std::unique_ptr<ThsInvoke>> retired_;  // freed once no call runs
  int busy_ = 0;
  WeakRef<model::TObject> context_;
  bool noProperties_ = false;
  model::TObject* rawObject_ = nullptr;  // identity only; never used once gone
  WeakRef<model::TObject> object_;
  model::TComponent* watched_ = nullptr;  // the component whose destruction we hear
  int destroyHandler_ = 0;
  std::vector<std::string> names_;
  bool ownsObject_ = false;
};

// The object's wrapper (made when it has none); nullptr for nullptr.
ThsVCL2Dispatch* GetDispatchWrapper(model::TObject* object);
// The IDispatch of the object's wrapper with a reference for the caller.
com::ComPtr<com::IDispatch> ObjectToDispatch(model::TObject* object);
// Removes the object's cache entry; raises "WRAPPER DOESN'T EXIST "
// followed by the class name when there is none.
void ReleaseWrapper(model::TObject* object);
// Number of cache entries (tests).
std::size_t WrapperCacheSize();

}  // namespace clavo::scripting
