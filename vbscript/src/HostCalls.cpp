/*
 * Makes late-bound IDispatch calls for the interpreter and turns their failures into script
 * errors. invokeByName and putByName resolve a name to a DISPID and hand off to invokeById and
 * putById. Those reverse the arguments into the last-first order DISPPARAMS uses and call Invoke.
 * A failed Invoke becomes kNoSuchMember for an unknown member; any other failure goes to
 * raiseInvokeFailure, which keeps the object's own number, text and source when the result is
 * DISP_E_EXCEPTION.
 */
#include "HostCalls.h"

#include <algorithm>

#include "Errors.h"

namespace clavo::vbscript {

using namespace com;

void raiseInvokeFailure(HRESULT hr, const ExcepInfo& info, const std::u16string& detail) {
  if (hr == DISP_E_EXCEPTION) {
    ScriptFailure f;
    // A nonzero wCode is taken as the error number as it stands; only a zero wCode falls back to
    // scode.
    if (info.wCode) {
      f.number = info.wCode;
    } else if ((static_cast<std::uint32_t>(info.scode) & 0xFFFF0000u) == 0x800A0000u) {
      // An scode whose high 16 bits are 0x800A carries the script error number in its low 16 bits:
      // 0x800A01A8 gives 424.
      f.number = info.scode & 0xFFFF;
    } else {
      // Any other scode is kept whole, and a zero scode becomes DISP_E_EXCEPTION, so the number is
      // never zero.
      f.number = info.scode ? info.scode : static_cast<std::int32_t>(DISP_E_EXCEPTION);
    }
    // Empty texts fall back to the engine's own text for the number and to the runtime's source
    // name.
    f.description = info.bstrDescription.empty() ? errorText(f.number) : info.bstrDescription;
    f.source = info.bstrSource.empty() ? std::u16string(kRuntimeSource) : info.bstrSource;
    f.helpFile = info.bstrHelpFile;
    f.helpContext = static_cast<std::int32_t>(info.dwHelpContext);
    throw ScriptException{std::move(f)};
  }
  // Other results map through failureFromHResult, and `detail` goes along only for
  // DISP_E_MEMBERNOTFOUND.
  throw ScriptException{failureFromHResult(hr, hr == DISP_E_MEMBERNOTFOUND ? detail : std::u16string())};
}

namespace {

// An empty name selects the default member without asking the object. Any failed GetIDsOfNames,
// whatever its result, becomes kNoSuchMember naming `detail`.
DISPID idOf(IDispatch* object, const std::u16string& name, const std::u16string& detail) {
  if (name.empty()) return DISPID_VALUE;
  DISPID id = DISPID_UNKNOWN;
  const char16_t* names[] = {name.c_str()};
  HRESULT hr = object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (failed(hr)) raise(kNoSuchMember, detail);
  return id;
}

}  // namespace

// IDispatch takes arguments last-first, so `reversed` is filled from `args` backwards: source
// arguments (a, b) become rgvarg [b, a].
Variant invokeById(IDispatch* object, DISPID id, std::uint16_t flags, std::vector<Variant>& args,
                   const std::u16string& detail) {
  if (!object) raise(kObjectRequired, detail);
  std::vector<Variant> reversed;
  reversed.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->deref());
  DispParams params;
  params.rgvarg = reversed.data();
  params.cArgs = static_cast<std::uint32_t>(reversed.size());
  Variant result;
  ExcepInfo info;
  HRESULT hr = object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, nullptr);
  if (failed(hr)) {
    // Both unknown-member results become kNoSuchMember with `detail` rather than going through the
    // general mapping.
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) raise(kNoSuchMember, detail);
    raiseInvokeFailure(hr, info, detail);
  }
  return result;
}

Variant invokeByName(IDispatch* object, const std::u16string& name, std::uint16_t flags,
                     std::vector<Variant>& args, const std::u16string& detail) {
  if (!object) raise(kObjectRequired, detail);
  return invokeById(object, idOf(object, name, detail), flags, args, detail);
}

// The assigned value goes first in rgvarg and is named DISPID_PROPERTYPUT, as IDispatch property
// puts need: obj.p(1, 2) = v gives rgvarg [v, 2, 1].
void putById(IDispatch* object, DISPID id, bool isSet, std::vector<Variant>& args, Variant value,
             const std::u16string& detail) {
  if (!object) raise(kObjectRequired, detail);
  std::vector<Variant> reversed;
  reversed.reserve(args.size() + 1);
  reversed.push_back(std::move(value.deref()));
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(it->deref());
  DISPID putName = DISPID_PROPERTYPUT;
  DispParams params;
  params.rgvarg = reversed.data();
  params.cArgs = static_cast<std::uint32_t>(reversed.size());
  params.rgdispidNamedArgs = &putName;
  params.cNamedArgs = 1;
  ExcepInfo info;
  std::uint16_t flags = isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  HRESULT hr = object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, &params, nullptr, &info, nullptr);
  if (failed(hr) && isSet && (hr == DISP_E_MEMBERNOTFOUND || hr == E_NOTIMPL)) {
    // Objects that only know plain puts take Set values that way.
    info = ExcepInfo();
    hr = object->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr);
  }
  if (failed(hr)) {
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) raise(kNoSuchMember, detail);
    raiseInvokeFailure(hr, info, detail);
  }
}

// Resolves the name as invokeByName does, then hands the value on to putById.
void putByName(IDispatch* object, const std::u16string& name, bool isSet, std::vector<Variant>& args,
               Variant value, const std::u16string& detail) {
  if (!object) raise(kObjectRequired, detail);
  putById(object, idOf(object, name, detail), isSet, args, std::move(value), detail);
}

}  // namespace clavo::vbscript
