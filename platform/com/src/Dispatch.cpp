/*
 * Puts two small COM objects behind factory functions and wraps the IDispatch calls callers make
 * most often. One object describes a type from a fixed description; the other enumerates a vector
 * of Variants that its clones share. Each factory hands back exactly one reference to a new
 * object. The helpers turn plain arguments into the parameter shapes that GetIDsOfNames and Invoke
 * expect.
 */
#include "clavo/com/Dispatch.h"

#include <algorithm>
#include <memory>

namespace clavo::com {

namespace {

class DescribedTypeInfo : public ComObject<ITypeInfo> {
 public:
  explicit DescribedTypeInfo(TypeDescription d) : d_(std::move(d)) {}
  HRESULT GetDocumentation(MEMBERID memberId, std::u16string* name) override {
    // Only the type itself (MEMBERID_NIL) has documentation here; asking about any member answers
    // TYPE_E_ELEMENTNOTFOUND.
    if (memberId != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    if (name) *name = d_.name;
    return S_OK;
  }
  HRESULT GetTypeAttr(TypeAttr* attr) override {
    if (!attr) return E_POINTER;
    *attr = {d_.guid, d_.kind, std::uint16_t(d_.implemented.size())};
    return S_OK;
  }
  HRESULT GetImplType(std::uint32_t index, ITypeInfo** type, ImplTypeFlags* flags) override {
    if (!type || !flags) return E_POINTER;
    *type = nullptr;
    // The interface handed out carries one added reference, which the temporary ComPtr takes and
    // detach passes to the caller, who must release it.
    if (index >= d_.implemented.size()) return TYPE_E_ELEMENTNOTFOUND;
    *type = ComPtr<ITypeInfo>(d_.implemented[index].type).detach();
    *flags = d_.implemented[index].flags;
    return S_OK;
  }

 private:
  TypeDescription d_;
};

class VectorEnum : public ComObject<IEnumVARIANT> {
 public:
  VectorEnum(std::shared_ptr<const std::vector<Variant>> items, std::size_t at) : items_(std::move(items)), at_(at) {}
  // Copies up to `count` items from the current position. Fewer than asked, because the end was
  // reached, answers S_FALSE and reports the real count through `fetched`.
  HRESULT Next(std::uint32_t count, Variant* out, std::uint32_t* fetched) override {
    if (count && !out) return E_POINTER;
    std::uint32_t n = 0;
    for (; n < count && at_ < items_->size(); ++n) out[n] = (*items_)[at_++];
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(std::uint32_t count) override {
    std::size_t left = items_->size() - at_;
    // at_ never passes the end. With 5 items and at_ = 3, Skip(4) leaves only 2, so at_ becomes 5
    // and the answer is S_FALSE.
    at_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    at_ = 0;
    return S_OK;
  }
  // The clone shares the same item vector but keeps its own copy of the position, so the two
  // advance independently.
  HRESULT Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = makeCom<VectorEnum>(items_, at_).detach();
    return S_OK;
  }

 private:
  std::shared_ptr<const std::vector<Variant>> items_;
  std::size_t at_;
};

}  // namespace

ComPtr<ITypeInfo> makeTypeInfo(TypeDescription description) {
  // makeCom's pointer holds one reference and the converted ComPtr adds a second; the temporary
  // then releases its own, so the caller ends with exactly one.
  return ComPtr<ITypeInfo>(makeCom<DescribedTypeInfo>(std::move(description)).get());
}

ComPtr<ITypeInfo> makeNamedTypeInfo(std::u16string name) {
  return makeTypeInfo({std::move(name), GUID_NULL, TypeKind::Dispatch, {}});
}

ComPtr<IEnumVARIANT> makeEnumVariant(std::vector<Variant> items) {
  auto shared = std::make_shared<const std::vector<Variant>>(std::move(items));
  return ComPtr<IEnumVARIANT>(makeCom<VectorEnum>(std::move(shared), 0).get());
}

HRESULT getIdOfName(IDispatch* object, std::u16string_view name, DISPID* id) {
  if (!object || !id) return E_POINTER;
  // The copy supplies the terminating zero that a string_view need not have and that the char16_t
  // pointer array is read with.
  std::u16string copy(name);
  const char16_t* names[] = {copy.c_str()};
  return object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
}

HRESULT invokeMember(IDispatch* object, DISPID member, std::uint16_t flags,
                     std::vector<Variant> args, Variant* result, ExcepInfo* excepInfo) {
  if (!object) return E_POINTER;
  // Callers give arguments in source order, but DispParams lists the last argument first.
  std::reverse(args.begin(), args.end());
  DispParams params;
  params.rgvarg = args.data();
  params.cArgs = static_cast<std::uint32_t>(args.size());
  DISPID putName = DISPID_PROPERTYPUT;
  // A property put names its last source argument, which is now first in rgvarg, as
  // DISPID_PROPERTYPUT: that is the value being assigned. `args` outlives the call, so rgvarg
  // stays valid throughout.
  if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !args.empty()) {
    params.rgdispidNamedArgs = &putName;
    params.cNamedArgs = 1;
  }
  return object->Invoke(member, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                        excepInfo, nullptr);
}

}  // namespace clavo::com
