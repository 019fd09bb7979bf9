/*
 * Maps names to DISPIDs and carries out Invoke for the control's dispatch, driven entirely by the
 * rows of kCtrlEntries and kCtrlArgNames. InvokeCtrl picks a row by DISPID and call kind, puts the
 * caller's arguments into source order with sourceOrder, and hands them to callEntry. callEntry
 * switches on the row's slot, and callShaped converts the Variants to the row's shape and calls
 * the matching interface entry. A failure from the entry is turned into DISP_E_EXCEPTION, using
 * the thread's error information.
 */
#include "CtrlDispatch.h"

#include <array>
#include <optional>

#include "clavo/com/ErrorInfo.h"
#include "clavo/com/VariantConvert.h"
#include "clavo/platform/CodePage.h"

namespace clavo::control {

using namespace com;

namespace {

// Only LoadKeyboard and SetIndicator have rows here, so for every other member this returns
// nullptr and no argument name resolves.
const CtrlArgNames* argNamesOf(std::u16string_view member) {
  for (const CtrlArgNames& a : kCtrlArgNames)
    if (a.member == member) return &a;
  return nullptr;
}

// Counts only the arguments a caller supplies; OutLong and OutStr count 0 because their value
// comes back through `result`.
int arity(EntryShape shape) {
  switch (shape) {
    case EntryShape::Long:
    case EntryShape::Str: return 1;
    case EntryShape::LongLong: return 2;
    default: return 0;
  }
}

// Calls one entry with its arguments in source order; a get's value goes
// into `result`.
template <class Call>
HRESULT callShaped(EntryShape shape, const Variant* args, Variant* result, Call&& call) {
  // For the Out shapes these locals receive the entry's value through a pointer and are then moved
  // into `result`.
  std::int32_t l1 = 0, l2 = 0;
  std::u16string text;
  HRESULT hr = S_OK;
  switch (shape) {
    case EntryShape::None: return call();
    case EntryShape::Long:
      if (failed(hr = toInt32(args[0], l1))) return hr;
      return call(l1);
    case EntryShape::Str:
      if (failed(hr = toText(args[0], text))) return hr;
      return call(text);
    case EntryShape::LongLong:
      // The short circuit leaves the second argument unconverted when the first fails, so hr
      // carries the first failure.
      if (failed(hr = toInt32(args[0], l1)) || failed(hr = toInt32(args[1], l2))) return hr;
      return call(l1, l2);
    case EntryShape::OutLong:
      hr = call(&l1);
      if (succeeded(hr) && result) *result = Variant(l1);
      return hr;
    case EntryShape::OutStr:
      hr = call(&text);
      if (succeeded(hr) && result) *result = Variant(std::move(text));
      return hr;
  }
  return E_UNEXPECTED;
}

// callShaped instantiates `call` for every shape's argument list, but each entry accepts only one,
// so the `requires` test compiles the others into E_UNEXPECTED instead of an error.
HRESULT callEntry(IqnSoftkeysCtrl& ctrl, const CtrlEntry& e, const Variant* args, Variant* result) {
  switch (e.entry) {
#define CLAVO_CTRL_CALL(entry, dispid, kind, member, shape, runtimeEntry)                                  \
  case entry:                                                                                             \
    return callShaped(EntryShape::shape, args, result, [&](auto&&... a) -> HRESULT {                    \
      if constexpr (requires { ctrl.CLAVO_CTRL_NAME(kind, member)(a...); })                               \
        return ctrl.CLAVO_CTRL_NAME(kind, member)(a...);                                                  \
      else                                                                                                \
        return E_UNEXPECTED;                                                                              \
    });
    CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CTRL_CALL)
#undef CLAVO_CTRL_CALL
  }
  return DISP_E_MEMBERNOTFOUND;
}

// A get and its put share a DISPID, so the kind is needed to tell them apart.
const CtrlEntry* findEntry(DISPID id, EntryKind kind) {
  for (const CtrlEntry& e : kCtrlEntries)
    if (e.dispid == id && e.kind == kind) return &e;
  return nullptr;
}

// The arguments of a call in source order; named ones by their DISPID (the
// argument's position). nullopt with the failure in `hr`.
std::optional<std::array<Variant, 2>> sourceOrder(const CtrlEntry& e, const DispParams& p, HRESULT& hr,
                                                  std::uint32_t* argErr) {
  // rgvarg holds the named arguments first and the positional ones last to first. For example,
  // SetIndicator(5, State:=1) arrives as rgvarg = {1, 5} with rgdispidNamedArgs[0] = 1, which
  // gives args = {5, 1}.
  std::array<Variant, 2> args;
  std::array<bool, 2> given{};
  const int n = arity(e.shape);
  if (int(p.cArgs) > n) {
    hr = DISP_E_BADPARAMCOUNT;
    return std::nullopt;
  }
  for (std::uint32_t i = 0; i < p.cNamedArgs; ++i) {
    const DISPID at = p.rgdispidNamedArgs[i];
    // The named DISPID is the argument's position. It is rejected when it is out of range or names
    // a position twice.
    if (at < 0 || at >= n || given[size_t(at)]) {
      hr = DISP_E_PARAMNOTFOUND;
      if (argErr) *argErr = i;
      return std::nullopt;
    }
    args[size_t(at)] = p.rgvarg[i].deref();
    given[size_t(at)] = true;
  }
  const std::uint32_t positional = p.cArgs - p.cNamedArgs;
  for (std::uint32_t i = 0; i < positional; ++i) {
    if (given[i]) {
      hr = DISP_E_PARAMNOTFOUND;
      return std::nullopt;
    }
    args[i] = p.rgvarg[p.cArgs - 1 - i].deref();
    given[i] = true;
  }
  // None of the arguments is optional, so any gap left after the named and positional passes fails
  // here.
  for (int i = 0; i < n; ++i)
    if (!given[size_t(i)]) {
      hr = DISP_E_PARAMNOTOPTIONAL;
      return std::nullopt;
    }
  return args;
}

}  // namespace

// Every id starts as DISPID_UNKNOWN, so names that do not resolve stay unknown. The loop keeps the
// last match, which is harmless because a get and its put share a name and a DISPID.
HRESULT CtrlIDsOfNames(const char16_t* const* names, std::uint32_t count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  const CtrlEntry* found = nullptr;
  for (const CtrlEntry& e : kCtrlEntries)
    if (sameText(e.member, names[0])) found = &e;
  if (!found) return DISP_E_UNKNOWNNAME;
  ids[0] = found->dispid;
  HRESULT hr = S_OK;
  const CtrlArgNames* argNames = argNamesOf(found->member);
  // The remaining names are argument names mapped to their positions. One unknown name makes the
  // whole call fail, yet the known names still get their ids.
  for (std::uint32_t i = 1; i < count; ++i) {
    for (int a = 0; argNames && a < arity(found->shape); ++a)
      if (sameText(argNames->names[a], names[i])) ids[i] = a;
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT InvokeCtrl(IqnSoftkeysCtrl& ctrl, DISPID member, std::uint16_t flags, DispParams* params, Variant* result,
                   ExcepInfo* excepInfo, std::uint32_t* argErr) {
  DispParams none;
  const DispParams& p = params ? *params : none;
  if (p.cArgs > 0 && !p.rgvarg) return E_INVALIDARG;
  if (p.cNamedArgs > p.cArgs || (p.cNamedArgs > 0 && !p.rgdispidNamedArgs)) return E_INVALIDARG;
  const CtrlEntry* e = nullptr;
  Variant value;
  const Variant* args = nullptr;
  std::optional<std::array<Variant, 2>> ordered;
  HRESULT hr = S_OK;
  // Put is tested first, so it wins over any get or method flag set with it. A put takes exactly
  // one argument, named DISPID_PROPERTYPUT.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (!(e = findEntry(member, EntryKind::Put))) return DISP_E_MEMBERNOTFOUND;
    if (p.cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (p.cNamedArgs != 1 || p.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    value = p.rgvarg[0].deref();
    args = &value;
  } else if ((flags & DISPATCH_METHOD) && (e = findEntry(member, EntryKind::Method))) {
    if (!(ordered = sourceOrder(*e, p, hr, argErr))) return hr;
    args = ordered->data();
  } else if ((flags & DISPATCH_PROPERTYGET) || (flags & DISPATCH_METHOD)) {
    if (!(e = findEntry(member, EntryKind::Get))) return DISP_E_MEMBERNOTFOUND;
    if (p.cArgs != 0) return DISP_E_BADPARAMCOUNT;
  } else {
    return DISP_E_MEMBERNOTFOUND;
  }
  Variant out;
  hr = callEntry(ctrl, *e, args, &out);
  // Conversion failures are returned directly rather than as an exception, with argErr pointing at
  // the first argument.
  if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW) {
    if (argErr) *argErr = 0;
    return hr;
  }
  if (failed(hr)) {
    if (!excepInfo) return hr;
    ComPtr<IErrorInfo> info;
    GetErrorInfo(0, info.put());
    *excepInfo = ExcepInfo{};
    excepInfo->scode = hr;
    if (info) {
      info->GetSource(&excepInfo->bstrSource);
      info->GetDescription(&excepInfo->bstrDescription);
    }
    return DISP_E_EXCEPTION;
  }
  // `result` is written only on success; for puts and methods `out` is still the empty Variant.
  if (result) *result = std::move(out);
  return S_OK;
}

}  // namespace clavo::control
