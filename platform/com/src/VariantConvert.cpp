#include "clavo/com/VariantConvert.h"

#include <cmath>
#include <limits>

#include "clavo/com/Dispatch.h"
#include "clavo/platform/CodePage.h"

namespace clavo::com {

namespace {

bool equalsNoCase(std::u16string_view a, std::u16string_view b) { return sameText(a, b); }

// Only spaces and tabs are trimmed here, unlike parseNumber, which also drops line breaks.
std::u16string_view trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// The value of an object's default member, for conversions of objects.
HRESULT defaultValue(const Variant& v, Variant& out) {
  // A null object, or an IUnknown that has no IDispatch, gives a type mismatch; held keeps the
  // queried interface alive during the call.
  IDispatch* d = v.vt() == VT_DISPATCH ? v.dispatch() : nullptr;
  ComPtr<IDispatch> held;
  if (!d && v.vt() == VT_UNKNOWN && v.unknownPtr()) {
    held = ComPtr<IUnknown>(v.unknownPtr()).as<IDispatch>();
    d = held.get();
  }
  if (!d) return DISP_E_TYPEMISMATCH;
  DispParams none;
  Variant result;
  // DISPID_VALUE is invoked with no arguments as either a property get or a method. Any failure,
  // or a result that is itself an object, becomes a type mismatch, so defaults are followed only
  // one level.
  HRESULT hr = d->Invoke(DISPID_VALUE, GUID_NULL, LOCALE_USER_DEFAULT,
                         DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &result, nullptr, nullptr);
  if (failed(hr)) return DISP_E_TYPEMISMATCH;
  if (result.isObject()) return DISP_E_TYPEMISMATCH;
  out = std::move(result);
  return S_OK;
}

// Any scalar as a double; text reads as a number, then as a date.
HRESULT numberOf(const Variant& v, double& out) {
  switch (v.vt()) {
    case VT_EMPTY: out = 0; return S_OK;
    case VT_I2: out = v.i2(); return S_OK;
    case VT_I4: out = v.i4(); return S_OK;
    case VT_R4: out = v.r4(); return S_OK;
    case VT_R8: out = v.r8(); return S_OK;
    case VT_DATE: out = v.date().value; return S_OK;
    case VT_CY: out = double(v.cy().scaled) / 10000.0; return S_OK;
    case VT_UI1: out = v.ui1(); return S_OK;
    // True counts as -1 and false as 0.
    case VT_BOOL: out = v.boolVal() ? -1 : 0; return S_OK;
    case VT_BSTR: {
      if (auto n = parseNumber(v.str())) { out = *n; return S_OK; }
      // Dates in text count as numbers too (CDbl("1/2/2000")).
      if (auto date = parseDate(v.str())) { out = *date; return S_OK; }
      return DISP_E_TYPEMISMATCH;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      Variant inner;
      HRESULT hr = defaultValue(v, inner);
      if (failed(hr)) return hr;
      // This recursion stops after one step because defaultValue never yields an object.
      return numberOf(inner, out);
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT integerIn(const Variant& v, double lo, double hi, double& out) {
  double d;
  if (v.vt() == VT_CY) {
    // Exact: round the scaled value half to even.
    std::int64_t s = v.cy().scaled, q = s / 10000, r = s % 10000;
    // q is truncated toward zero and r keeps the sign of s. So 2.5 (25000) stays 2, 3.5 goes to 4,
    // -2.5 stays -2 and -3.5 goes to -4.
    if (r > 5000 || (r == 5000 && (q & 1))) ++q;
    else if (r < -5000 || (r == -5000 && (q & 1))) --q;
    d = double(q);
  } else {
    HRESULT hr = numberOf(v, d);
    if (failed(hr)) return hr;
    if (!std::isfinite(d)) return DISP_E_OVERFLOW;
    d = roundHalfEven(d);
  }
  // The range test runs after rounding, so 32767.4 fits VT_I2 but 32767.5 rounds to 32768 and
  // overflows.
  if (d < lo || d > hi) return DISP_E_OVERFLOW;
  out = d;
  return S_OK;
}

}  // namespace

HRESULT changeType(const Variant& sourceIn, VARTYPE target, Variant& out) {
  const Variant& source = sourceIn.deref();
  // A source already of the target type is copied as it is, so text is shared with the copy.
  if (source.vt() == target && !source.isArray()) {
    out = source;
    return S_OK;
  }
  if (source.isArray()) return DISP_E_TYPEMISMATCH;
  // Null converts only to Null or Empty; every other target is a type mismatch.
  if (source.vt() == VT_NULL) {
    if (target == VT_NULL) { out = Variant::null(); return S_OK; }
    if (target == VT_EMPTY) { out = Variant(); return S_OK; }
    return DISP_E_TYPEMISMATCH;
  }
  switch (target) {
    case VT_EMPTY: out = Variant(); return S_OK;
    case VT_NULL: out = Variant::null(); return S_OK;
    case VT_I2: {
      double d;
      HRESULT hr = integerIn(source, -32768, 32767, d);
      if (succeeded(hr)) out = Variant(std::int16_t(d));
      return hr;
    }
    case VT_I4: {
      double d;
      HRESULT hr = integerIn(source, -2147483648.0, 2147483647.0, d);
      if (succeeded(hr)) out = Variant(std::int32_t(d));
      return hr;
    }
    case VT_UI1: {
      double d;
      HRESULT hr = integerIn(source, 0, 255, d);
      if (succeeded(hr)) out = Variant(std::uint8_t(d));
      return hr;
    }
    case VT_R4: {
      double d;
      HRESULT hr = numberOf(source, d);
      if (failed(hr)) return hr;
      // Doubles beyond float's range give an overflow instead of becoming infinity.
      if (std::fabs(d) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out = Variant(float(d));
      return S_OK;
    }
    case VT_R8: {
      double d;
      HRESULT hr = numberOf(source, d);
      if (succeeded(hr)) out = Variant(d);
      return hr;
    }
    case VT_CY: {
      double d;
      HRESULT hr = numberOf(source, d);
      if (failed(hr)) return hr;
      // Currency holds four decimal places as a scaled integer: 1.23456 becomes 12345.6 and rounds
      // to 12346. The negated test also refuses NaN, and magnitudes of 2^63 or more.
      double scaled = roundHalfEven(d * 10000.0);
      if (!(std::fabs(scaled) < 9.2233720368547758e18)) return DISP_E_OVERFLOW;
      out = Variant(Currency{std::int64_t(scaled)});
      return S_OK;
    }
    case VT_BOOL: {
      // Text is first matched against true and false in any case, with surrounding spaces or tabs
      // ignored. Other text follows the number rules, so "0" gives False and "2" gives True.
      if (source.vt() == VT_BSTR) {
        std::u16string_view t = trimmed(source.str());
        if (equalsNoCase(t, u"true")) { out = Variant(true); return S_OK; }
        if (equalsNoCase(t, u"false")) { out = Variant(false); return S_OK; }
      }
      double d;
      HRESULT hr = numberOf(source, d);
      if (succeeded(hr)) out = Variant(d != 0);
      return hr;
    }
    case VT_DATE: {
      // Text tries a date before a number, the reverse of numberOf. Either way the value must lie
      // from -657434 up to but not including 2958466.
      if (source.vt() == VT_BSTR) {
        if (auto date = parseDate(source.str())) { out = Variant(Date{*date}); return S_OK; }
        if (auto n = parseNumber(source.str())) {
          if (*n < -657434.0 || *n >= 2958466.0) return DISP_E_OVERFLOW;
          out = Variant(Date{*n});
          return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
      }
      double d;
      HRESULT hr = numberOf(source, d);
      if (failed(hr)) return hr;
      if (d < -657434.0 || d >= 2958466.0) return DISP_E_OVERFLOW;
      out = Variant(Date{d});
      return S_OK;
    }
    case VT_BSTR: {
      switch (source.vt()) {
        case VT_EMPTY: out = Variant(std::u16string()); return S_OK;
        case VT_I2: out = Variant(integerText(source.i2())); return S_OK;
        case VT_I4: out = Variant(integerText(source.i4())); return S_OK;
        case VT_UI1: out = Variant(integerText(source.ui1())); return S_OK;
        case VT_R4: out = Variant(formatSingle(source.r4())); return S_OK;
        case VT_R8: out = Variant(formatDouble(source.r8())); return S_OK;
        case VT_CY: out = Variant(formatCurrency(source.cy())); return S_OK;
        case VT_DATE: out = Variant(formatDate(source.date().value)); return S_OK;
        case VT_BOOL: out = Variant(std::u16string(source.boolVal() ? u"True" : u"False")); return S_OK;
        case VT_DISPATCH:
        case VT_UNKNOWN: {
          Variant inner;
          HRESULT hr = defaultValue(source, inner);
          if (failed(hr)) return hr;
          return changeType(inner, VT_BSTR, out);
        }
        default: return DISP_E_TYPEMISMATCH;
      }
    }
    case VT_DISPATCH:
      if (source.vt() == VT_UNKNOWN) {
        // A null IUnknown becomes a null IDispatch rather than an error. Otherwise the object is
        // queried, and E_NOINTERFACE comes back when it has no IDispatch.
        if (!source.unknownPtr()) { out = Variant(static_cast<IDispatch*>(nullptr)); return S_OK; }
        auto d = ComPtr<IUnknown>(source.unknownPtr()).as<IDispatch>();
        if (!d) return E_NOINTERFACE;
        out = Variant(d);
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    case VT_UNKNOWN:
      // The dispatch pointer is kept as is under the VT_UNKNOWN tag, with no query.
      if (source.vt() == VT_DISPATCH) { out = Variant::unknown(source.unknownPtr()); return S_OK; }
      return DISP_E_TYPEMISMATCH;
    default:
      // Targets not listed here, array and by-reference types among them, give a bad variant type.
      return DISP_E_BADVARTYPE;
  }
}

HRESULT toInt32(const Variant& v, std::int32_t& out) {
  Variant r;
  HRESULT hr = changeType(v, VT_I4, r);
  // out is written only on success; on failure it keeps its old value.
  if (succeeded(hr)) out = r.i4();
  return hr;
}

HRESULT toDouble(const Variant& v, double& out) {
  Variant r;
  HRESULT hr = changeType(v, VT_R8, r);
  if (succeeded(hr)) out = r.r8();
  return hr;
}

HRESULT toBool(const Variant& v, bool& out) {
  Variant r;
  HRESULT hr = changeType(v, VT_BOOL, r);
  if (succeeded(hr)) out = r.boolVal() != 0;
  return hr;
}

HRESULT toText(const Variant& v, std::u16string& out) {
  Variant r;
  HRESULT hr = changeType(v, VT_BSTR, r);
  if (succeeded(hr)) out = std::move(r.str());
  return hr;
}

}  // namespace clavo::com
