/*
 * Implements the dispatch side of the test host object. GetIDsOfNames turns a member name into one
 * of the fixed ids in kMembers, and Invoke switches on that id. Invoke reads its arguments in
 * source order and reads or writes value, items and gets, which keep their contents from one call
 * to the next. Failures come back as dispatch HRESULTs, and Fail also fills the exception info
 * when one is passed.
 */
#include "TestHostObject.h"

#include "clavo/com/VariantConvert.h"
#include "clavo/platform/CodePage.h"

namespace clavo::vbscript::testing {

using namespace com;

namespace {
// Ids run from 0 to 6. kValue is 0, the standard DISPID_VALUE, so Value also acts as the object's
// default member.
enum Member : DISPID { kValue = 0, kEcho = 1, kItem, kChild, kIsSelf, kFail, kCount };
// The names are stored in lower case because the lookup lowercases the requested name before
// comparing, which makes the match case-insensitive.
const std::pair<std::u16string_view, DISPID> kMembers[] = {
    {u"value", kValue}, {u"echo", kEcho},     {u"item", kItem}, {u"child", kChild},
    {u"isself", kIsSelf}, {u"fail", kFail}, {u"count", kCount}};
}  // namespace

HRESULT HostObject::GetTypeInfoCount(std::uint32_t* count) {
  *count = 1;
  return S_OK;
}

HRESULT HostObject::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) {
  if (index != 0) return DISP_E_BADINDEX;
  *info = makeNamedTypeInfo(u"HostObject").detach();
  return S_OK;
}

HRESULT HostObject::GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                                  DISPID* ids) {
  // Every slot starts as DISPID_UNKNOWN, but only names[0], the member itself, is ever resolved,
  // so the ids of any named arguments stay unknown.
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::u16string lower = lowerCase(names[0]);
  for (const auto& [name, id] : kMembers) {
    if (name == lower) {
      ids[0] = id;
      return S_OK;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT HostObject::Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* params, Variant* result,
                           ExcepInfo* excepInfo, std::uint32_t*) {
  std::vector<Variant> args;  // source order
  // rgvarg holds the arguments last-first, so walking it backwards gives them in the order the
  // script wrote them.
  for (std::uint32_t i = params->cArgs; i-- > 0;) args.push_back(params->rgvarg[i].deref());
  // A reference put counts as a put too, so Set Host.Value = x stores the same way a plain
  // assignment does.
  bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  Variant r;
  switch (id) {
    case DISPID_NEWENUM: {
      // For Each walks the values of Item, in key order.
      std::vector<Variant> values;
      for (const auto& entry : items) values.push_back(entry.second);
      r = Variant::unknown(makeEnumVariant(std::move(values)).get());
      break;
    }
    case kValue:
      if (put) {
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        value = args[0];
        return S_OK;
      }
      // Reads of Value and of Count share this counter. For example, two Value reads followed by a
      // Count read yield 3.
      ++gets;
      r = value;
      break;
    case kEcho: {
      if (put) return DISP_E_MEMBERNOTFOUND;
      std::u16string line;
      for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) line += u' ';
        std::u16string text;
        // Null is printed as the word Null rather than converted. An object that cannot be
        // converted prints as [object], while any other value that cannot be converted fails the
        // whole call.
        if (args[i].isNull()) text = u"Null";
        else if (failed(toText(args[i], text))) {
          if (!args[i].isObject()) return DISP_E_TYPEMISMATCH;
          text = u"[object]";
        }
        line += text;
      }
      if (echo) echo(line);
      break;
    }
    case kItem: {
      if (args.empty()) return DISP_E_BADPARAMCOUNT;
      std::u16string key;
      // The key is the argument's text form, so a number key and its text share one entry.
      if (failed(toText(args[0], key))) return DISP_E_TYPEMISMATCH;
      if (put) {
        if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
        items[key] = args[1];
        return S_OK;
      }
      auto it = items.find(key);
      // On a get, a key that was never stored is DISP_E_BADINDEX.
      if (it == items.end()) return DISP_E_BADINDEX;
      r = it->second;
      break;
    }
    case kChild:
      if (put) return DISP_E_MEMBERNOTFOUND;
      // Child returns this object itself, so IsSelf(Child) is True.
      r = Variant(static_cast<IDispatch*>(this));
      break;
    case kIsSelf:
      if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
      r = Variant(args[0].isObject() && args[0].unknownPtr() == static_cast<IUnknown*>(this));
      break;
    case kFail:
      if (excepInfo) {
        excepInfo->bstrSource = u"Host";
        // The description is the first argument as text, or failed when there is none. The call
        // returns DISP_E_EXCEPTION whether or not excepInfo was given.
        toText(args.empty() ? Variant(u"failed") : args[0], excepInfo->bstrDescription);
        excepInfo->scode = DISP_E_EXCEPTION;
      }
      return DISP_E_EXCEPTION;
    case kCount:
      ++gets;
      r = Variant(static_cast<std::int32_t>(gets));
      break;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
  // result may be null when the caller discards the value.
  if (result) *result = std::move(r);
  return S_OK;
}

}  // namespace clavo::vbscript::testing
