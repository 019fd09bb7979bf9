#include "ErrObject.h"

#include <array>

#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {
enum Member : DISPID { kNumber = 0, kDescription, kSource, kHelpFile, kHelpContext, kClear, kRaise };
constexpr std::array<std::u16string_view, 7> kNames = {u"number", u"description", u"source", u"helpfile",
                                                        u"helpcontext", u"clear", u"raise"};
}  // namespace

void ErrObject::set(const ScriptFailure& f) {
  number_ = f.number;
  description_ = f.description;
  source_ = f.source;
  helpFile_.clear();
  helpContext_ = 0;
}

void ErrObject::clear() {
  number_ = 0;
  description_.clear();
  source_.clear();
  helpFile_.clear();
  helpContext_ = 0;
}

HRESULT ErrObject::GetTypeInfoCount(std::uint32_t* count) {
  *count = 0;
  return S_OK;
}

HRESULT ErrObject::GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT ErrObject::GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                                 DISPID* ids) {
  for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  if (count == 0) return E_INVALIDARG;
  std::u16string lower(names[0]);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c += 32;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == lower) {
      ids[0] = static_cast<DISPID>(i);
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT ErrObject::Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* params,
                          Variant* result, ExcepInfo* info, std::uint32_t*) {
  std::vector<Variant> args;
  if (params)
    for (std::uint32_t i = params->cArgs; i-- > 0;) args.push_back(params->rgvarg[i].deref());
  bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  try {
    if (put) {
      if (args.empty()) return DISP_E_BADPARAMCOUNT;
      const Variant& v = args.back();
      switch (id) {
        case kNumber: number_ = toLong(v); return S_OK;
        case kDescription: description_ = toText(v); return S_OK;
        case kSource: source_ = toText(v); return S_OK;
        case kHelpFile: helpFile_ = toText(v); return S_OK;
        case kHelpContext: helpContext_ = toLong(v); return S_OK;
        default: return DISP_E_MEMBERNOTFOUND;
      }
    }
    Variant r;
    switch (id) {
      case kNumber: r = Variant(number_); break;
      case kDescription: r = Variant(description_); break;
      case kSource: r = Variant(source_); break;
      case kHelpFile: r = Variant(helpFile_); break;
      case kHelpContext: r = Variant(helpContext_); break;
      case kClear: clear(); break;
      case kRaise: {
        // Err.Raise number[, source[, description]]: the error leaves through
        // DISP_E_EXCEPTION with the number in wCode.
        if (args.empty()) return DISP_E_PARAMNOTOPTIONAL;
        std::int32_t n = toLong(args[0]);
        if (n <= 0 || n > 65535) {
          if (n < 0 && info) {
            info->wCode = 0;
            info->scode = n;
          } else if (n <= 0) {
            return E_INVALIDARG;
          }
        }
        if (info) {
          if (n > 0) {
            info->wCode = static_cast<std::uint16_t>(n);
            info->scode = makeControlError(static_cast<std::uint16_t>(n));
          }
          info->bstrSource = args.size() > 1 && !args[1].isEmpty() ? toText(args[1]) : std::u16string(kRuntimeSource);
          info->bstrDescription = args.size() > 2 && !args[2].isEmpty() ? toText(args[2])
                                  : n > 0 ? errorText(n) : u"Unknown runtime error";
        }
        return DISP_E_EXCEPTION;
      }
      default: return DISP_E_MEMBERNOTFOUND;
    }
    if (result) *result = std::move(r);
    return S_OK;
  } catch (const ScriptException&) {
    return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace clavo::vbscript
