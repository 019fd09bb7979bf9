/*
 * Implements the script's Err object as an IDispatch with fixed member ids. set copies a caught
 * failure into its fields, and clear empties them. Invoke reads or writes those fields, and for
 * Raise builds a failure from the arguments with raised and returns it as DISP_E_EXCEPTION with
 * the exception record filled. Argument conversion errors inside Invoke are caught and returned
 * the same way, never thrown to the caller.
 */
#include "ErrObject.h"

#include <array>

#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {
// Each id is the index of its name in kNames. Number is 0, which is DISPID_VALUE, so Number is the
// default member.
enum Member : DISPID { kNumber = 0, kDescription, kSource, kHelpFile, kHelpContext, kClear, kRaise };
constexpr std::array<std::u16string_view, 7> kNames = {u"number", u"description", u"source", u"helpfile",
                                                        u"helpcontext", u"clear", u"raise"};
}  // namespace

void ErrObject::set(const ScriptFailure& f) {
  number_ = f.number;
  description_ = f.description;
  source_ = f.source;
  helpFile_ = f.helpFile;
  helpContext_ = f.helpContext;
}

void ErrObject::clear() {
  number_ = 0;
  description_.clear();
  source_.clear();
  helpFile_.clear();
  helpContext_ = 0;
}

HRESULT ErrObject::GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                                 DISPID* ids) {
  std::u16string lower;
  if (HRESULT hr = firstNameLower(names, count, ids, lower); hr != S_OK) return hr;
  // The name is matched after lower-casing, so "Err.NUMBER" finds kNumber.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == lower) {
      ids[0] = static_cast<DISPID>(i);
      // Named arguments are not supported: with more than one name the member's id is still filled
      // in, but the call fails.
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
      // For a property put the assigned value is the last argument.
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
      // Raise throws nothing here; the caller gets DISP_E_EXCEPTION and the record to raise.
      case kRaise: {
        if (args.empty()) return DISP_E_BADPARAMCOUNT;
        if (info) *info = excepInfoOf(raised(args));
        return DISP_E_EXCEPTION;
      }
      default: return DISP_E_MEMBERNOTFOUND;
    }
    if (result) *result = std::move(r);
    return S_OK;
  } catch (const ScriptException& ex) {
    // An argument that does not convert: its own error (13, 6, 94).
    if (info) *info = excepInfoOf(ex.failure);
    return DISP_E_EXCEPTION;
  }
}

// Err.Raise number[, source[, description[, helpfile[, helpcontext]]]]:
// VBScript's numbers are 1 to 65535, user errors (vbObjectError + n) are
// negative. An argument left out takes what Err still holds from an error
// not cleared; else the source is VBScript's and the description the
// number's own text.
ScriptFailure ErrObject::raised(const std::vector<Variant>& args) const {
  auto given = [&args](std::size_t i) {
    // An argument counts as missing if it is out of range, Empty, or a DISP_E_PARAMNOTFOUND error
    // value.
    if (i >= args.size() || args[i].isEmpty()) return false;
    return !(args[i].vt() == VT_ERROR && args[i].scode() == DISP_E_PARAMNOTFOUND);
  };
  ScriptFailure f;
  f.number = toLong(args[0]);
  // 0 and numbers above 65535 are an invalid call (5); negative numbers pass, as user errors.
  if (f.number == 0 || f.number > 0xFFFF) raise(kInvalidCall);
  // An HRESULT that stands for a VBScript error raises that error
  // (&H8007000E is 7, Out of memory).
  if (std::int32_t mapped = failureFromHResult(f.number).number; mapped > 0 && mapped <= 0xFFFF) f.number = mapped;
  // Each field falls back first to what Err still holds, then to a default. Err.Raise 11 on a
  // cleared Err gives the runtime source and "Division by zero".
  f.source = given(1) ? toText(args[1]) : !source_.empty() ? source_ : std::u16string(kRuntimeSource);
  f.description = given(2) ? toText(args[2]) : !description_.empty() ? description_ : errorText(f.number);
  f.helpFile = given(3) ? toText(args[3]) : helpFile_;
  f.helpContext = given(4) ? toLong(args[4]) : helpContext_;
  return f;
}

}  // namespace clavo::vbscript
