/*
 * Presents a program object to scripts as an IDispatch. GetIDsOfNames resolves a name once,
 * appends it to names_ and answers DispIdBase plus its index; Invoke maps that id back to the
 * name, and invokeNamed routes a get or put to a published property first, then to the object's
 * invoker, then to an owned component. GetDispatchWrapper shares one wrapper per live object
 * through the wrapper cache. When the object goes, objectGone drops the cache entry and the
 * invoker, keeping the invoker aside while a call into it is still running.
 */
#include "clavo/scripting/DispatchWrapper.h"

#include "WrapperCache.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/InvokerRegistry.h"
#include "clavo/scripting/MessageBeeper.h"
#include "clavo/scripting/PropertyValues.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::scripting {

using com::DISPID;
using com::HRESULT;
using com::Variant;

namespace {

// Owned components may be reached as comp_<name>, so that a component whose
// name is also a property or member name stays reachable.
std::string componentName(const std::string& name) {
  // "comp_Button1" is looked up as "Button1", keeping at most 255 characters after the prefix; any
  // other name is looked up unchanged.
  if (name.rfind("comp_", 0) == 0) return name.substr(5, 255);
  return name;
}

// Keeps invokers alive while a call into them runs, even if the object is
// destroyed by that call.
struct BusyScope {
  // GetIDsOfNames and Invoke hold one of these on busy_, and objectGone reads busy_ to decide
  // whether the invoker may be freed at once.
  explicit BusyScope(int& counter) : counter_(counter) { ++counter_; }
  ~BusyScope() { --counter_; }
  int& counter_;
};

}  // namespace

ThsVCL2Dispatch::ThsVCL2Dispatch(model::TObject* object) : rawObject_(object), object_(object) {
  if (auto* component = dynamic_cast<model::TComponent*>(object)) {
    watched_ = component;
    destroyHandler_ = component->AddDestroyHandler([this](model::TComponent*) { objectGone(); });
  }
}

ThsVCL2Dispatch::~ThsVCL2Dispatch() {
  retired_.clear();
  invoker_.reset();
  // Object() runs first: for an object already gone it calls objectGone, returns nullptr, and the
  // delete at the end is skipped.
  model::TObject* object = Object();
  // rawObject_ is cleared by objectGone, so a null here means the destroy handler and the cache
  // entry are already gone.
  if (rawObject_) {
    if (watched_) watched_->RemoveDestroyHandler(destroyHandler_);
    wrapper_cache::remove(this);
  }
  rawObject_ = nullptr;
  watched_ = nullptr;
  object_ = nullptr;
  names_.clear();
  if (ownsObject_ && object) delete object;
}

model::TObject* ThsVCL2Dispatch::Object() {
  // Objects that are no components send no notice: find out on use.
  if (rawObject_ && !object_.get()) objectGone();
  return object_.get();
}

void ThsVCL2Dispatch::objectGone() {
  // A second notice, from the handler or from Object(), returns here and changes nothing.
  if (!rawObject_) return;
  if (watched_) watched_->RemoveDestroyHandler(destroyHandler_);
  watched_ = nullptr;
  // With busy_ above zero a call into the invoker may still be on the stack; it is parked in
  // retired_ until Invoke sees busy_ back at zero.
  if (busy_ > 0)
    retired_.push_back(std::move(invoker_));
  else
    invoker_.reset();
  wrapper_cache::remove(this);
  rawObject_ = nullptr;
  object_ = nullptr;
}

ThsInvoke* ThsVCL2Dispatch::GetInvoker() {
  // The invoker is made on first use and only while the object lives; when CreateInvokerFor gives
  // none, each later call tries again.
  if (!invoker_) {
    if (model::TObject* object = Object()) {
      invoker_ = CreateInvokerFor(object);
      if (invoker_) {
        invoker_->SetWrapper(this);
        invoker_->SetContext(Context());
      }
    }
  }
  return invoker_.get();
}

com::IDispatch* ThsVCL2Dispatch::objectDispatch() { return dynamic_cast<com::IDispatch*>(Object()); }

bool ThsVCL2Dispatch::FindDispID(const std::string& name, DISPID& dispId) {
  // Lookup order: names already given an id, published properties unless noProperties_ is set,
  // invoker members, owned components. Ids are never reused: with names_ holding three names, a
  // new one gets DispIdBase + 3.
  for (size_t i = 0; i < names_.size(); ++i)
    if (sameText(names_[i], name)) {
      dispId = DispIdBase + DISPID(i);
      return true;
    }
  model::TObject* object = Object();
  bool known = !noProperties_ && object && object->classInfo().findProp(name);
  if (!known)
    if (ThsInvoke* invoker = GetInvoker()) known = invoker->HasMember(name);
  if (!known)
    if (auto* component = dynamic_cast<model::TComponent*>(Object()))
      known = component->FindComponent(componentName(name)) != nullptr;
  if (!known) return false;
  names_.push_back(name);
  dispId = DispIdBase + DISPID(names_.size() - 1);
  return true;
}

void ThsVCL2Dispatch::GetPropValue(model::TObject* instance, std::string_view name, const com::DispParams* params,
                                   Variant& result) {
  // Null is the answer for a missing object and for a name nothing below resolves.
  result = Variant::null();
  if (!instance) return;
  if (const model::PropInfo* prop = instance->classInfo().findProp(name)) {
    result = ReadPropertyValue(*instance, *prop);
    return;
  }
  ThsInvoke* invoker = GetInvoker();
  if (!invoker) return;
  Variant args = DispParamsToVariant(params);
  // False means the invoker does not know the name, so owned components are tried next.
  if (invoker->Invoke(ikGet, name, args, result)) return;
  if (auto* component = dynamic_cast<model::TComponent*>(instance))
    if (model::TComponent* owned = component->FindComponent(componentName(lowerCase(name))))
      result = Variant(ObjectToDispatch(owned));
}

void ThsVCL2Dispatch::SetPropValue(model::TObject* instance, std::string_view name, const Variant& value,
                                   const com::DispParams* params) {
  if (!instance) return;
  if (const model::PropInfo* prop = instance->classInfo().findProp(name)) {
    WritePropertyValue(*instance, *prop, value);
    return;
  }
  // Without a published property the invoker takes the put with the arguments, the value last; its
  // result is dropped, and owned components cannot be assigned.
  ThsInvoke* invoker = GetInvoker();
  if (!invoker) return;
  Variant args = DispParamsToVariant(params);
  Variant ignored;
  invoker->Invoke(ikPut, name, args, ignored);
}

// An object with a dispatch of its own describes itself; any other object
// is described by its class name (what a script's TypeName shows).
HRESULT ThsVCL2Dispatch::GetTypeInfoCount(std::uint32_t* count) {
  // Zeroed first so each failing path leaves no count behind.
  if (count) *count = 0;
  if (com::IDispatch* own = objectDispatch())
    return com::failed(own->GetTypeInfoCount(count)) ? com::E_NOTIMPL : com::S_OK;
  if (!Object()) return com::E_NOTIMPL;
  if (count) *count = 1;
  return com::S_OK;
}

HRESULT ThsVCL2Dispatch::GetTypeInfo(std::uint32_t index, com::LCID lcid, com::ITypeInfo** info) {
  if (info) *info = nullptr;
  if (com::IDispatch* own = objectDispatch())
    return com::failed(own->GetTypeInfo(index, lcid, info)) ? com::E_NOTIMPL : com::S_OK;
  model::TObject* object = Object();
  if (!object) return com::E_NOTIMPL;
  if (!info) return com::E_POINTER;
  if (index != 0) return com::DISP_E_BADINDEX;
  *info = com::makeNamedTypeInfo(utf8ToUtf16(object->ClassName())).detach();
  return com::S_OK;
}

HRESULT ThsVCL2Dispatch::GetIDsOfNames(const com::Guid& riid, const char16_t* const* names, std::uint32_t count,
                                       com::LCID lcid, DISPID* ids) {
  // Only a full S_OK from the object's own dispatch is taken; any other answer falls back to the
  // wrapper's names.
  if (com::IDispatch* own = objectDispatch())
    if (own->GetIDsOfNames(riid, names, count, lcid, ids) == com::S_OK) return com::S_OK;
  if (count < 1) return com::E_NOTIMPL;
  if (!names || !ids) return com::E_POINTER;
  // The reference keeps the wrapper alive if something the lookup runs releases the script's last
  // reference.
  com::ComPtr<com::IDispatch> keep(this);
  BusyScope busy(busy_);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Names are lower-cased and narrowed to ANSI before lookup; a null name becomes the empty
    // string.
    std::string name = lowerCase(utf16ToAnsi(names[i] ? std::u16string_view(names[i]) : std::u16string_view()).bytes());
    DISPID id = com::DISPID_UNKNOWN;
    bool found = false;
    try {
      found = FindDispID(name, id);
    } catch (const std::exception&) {
      found = false;  // a failing member table resolves nothing
    }
    // Resolution stops at the first unknown name; ids after it are left as they were.
    if (!found) {
      ids[i] = com::DISPID_UNKNOWN;
      return com::DISP_E_UNKNOWNNAME;
    }
    ids[i] = id;
  }
  return com::S_OK;
}

HRESULT ThsVCL2Dispatch::invokeNamed(const std::string& name, std::uint16_t flags, com::DispParams* params,
                                     Variant* result) {
  // A get flag wins over a put or method flag, so a call flagged both method and get takes the get
  // path.
  if (flags & com::DISPATCH_PROPERTYGET) {
    Variant r;
    GetPropValue(Object(), name, params, r);
    if (result) *result = std::move(r);
    return com::S_OK;
  }
  if (flags & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) {
    // A put without a value has nothing to write.
    if (!params || params->cArgs == 0 || !params->rgvarg) return com::DISP_E_BADPARAMCOUNT;
    // rgvarg[0] holds the value being put; deref follows a by-reference value to what it points
    // at.
    Variant value = params->rgvarg[0].deref();
    SetPropValue(Object(), name, value, params);
    return com::S_OK;
  }
  if (flags & com::DISPATCH_METHOD) {
    ThsInvoke* invoker = GetInvoker();
    if (!invoker) return com::E_NOTIMPL;
    Variant args = DispParamsToVariant(params);
    Variant r;
    if (!invoker->Invoke(ikMethod, name, args, r)) return com::E_NOTIMPL;
    if (result) *result = std::move(r);
    return com::S_OK;
  }
  // A call with none of the four flags beeps and resolves nothing.
  MessageBeep(Object(), 0);
  return com::E_NOTIMPL;
}

HRESULT ThsVCL2Dispatch::Invoke(DISPID member, const com::Guid& riid, com::LCID lcid, std::uint16_t flags,
                                com::DispParams* params, Variant* result, com::ExcepInfo* excepInfo,
                                std::uint32_t* argErr) {
  // Ids outside this wrapper's range go to the object's own dispatch; the 64-bit difference avoids
  // overflow for a member far above DispIdBase.
  if (member < DispIdBase || std::int64_t(member) - DispIdBase >= std::int64_t(names_.size())) {
    if (com::IDispatch* own = objectDispatch())
      return own->Invoke(member, riid, lcid, flags, params, result, excepInfo, argErr);
    return com::DISP_E_BADINDEX;
  }
  // Copied, because a nested GetIDsOfNames during the call may append to names_ and move its
  // strings.
  const std::string name = names_[size_t(member - DispIdBase)];
  com::ComPtr<com::IDispatch> keep(this);
  HRESULT hr = com::S_OK;
  std::string message;
  {
    BusyScope busy(busy_);
    // Any exception from a property, invoker or component is answered as DISP_E_EXCEPTION with its
    // message.
    try {
      hr = invokeNamed(name, flags, params, result);
    } catch (const std::exception& e) {
      message = e.what();
      hr = com::DISP_E_EXCEPTION;
    } catch (...) {
      message = "Exception";
      hr = com::DISP_E_EXCEPTION;
    }
  }
  // Parked invokers are freed only when the outermost call returns.
  if (busy_ == 0) retired_.clear();
  if (hr == com::DISP_E_EXCEPTION && excepInfo) {
    // The same text fills both source and description.
    std::u16string text = utf8ToUtf16(message);
    excepInfo->bstrSource = text;
    excepInfo->bstrDescription = text;
    excepInfo->bstrHelpFile.clear();
    excepInfo->dwHelpContext = 0;
    excepInfo->scode = com::DISP_E_EXCEPTION;
  }
  return hr;
}

// --- the cache ---------------------------------------------------------

ThsVCL2Dispatch* GetDispatchWrapper(model::TObject* object) {
  if (!object) return nullptr;
  while (ThsVCL2Dispatch* found = wrapper_cache::find(object)) {
    // A wrapper whose object is gone (a new one lives at its address) drops
    // its entry when asked for its object.
    if (found->Object() == object) return found;
  }
  auto* wrapper = new ThsVCL2Dispatch(object);
  wrapper_cache::add(wrapper, object);
  return wrapper;
}

com::ComPtr<com::IDispatch> ObjectToDispatch(model::TObject* object) {
  return com::ComPtr<com::IDispatch>(GetDispatchWrapper(object));
}

void ReleaseWrapper(model::TObject* object) {
  // A null object, or one with no cached wrapper, raises rather than returning.
  if (!wrapper_cache::removeObject(object))
    throw Exception("WRAPPER DOESN'T EXIST " + (object ? object->ClassName() : std::string()));
}

std::size_t WrapperCacheSize() { return wrapper_cache::size(); }

}  // namespace clavo::scripting
