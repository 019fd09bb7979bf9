// Conversion and type-test functions.
#include <cmath>

#include "Builtins.h"
#include "ScriptObject.h"
#include "Values.h"
#include "clavo/com/VariantConvert.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// Shared path of the C* conversions. Null raises invalid use of Null and an array raises a type
// mismatch before any conversion. An object is reduced to its default member's value by
// scalarValue, and then changeType does the work.
Variant convert(const Variant& v, VARTYPE type) {
  if (v.isNull()) raise(kInvalidUseOfNull);
  if (v.isArray()) raise(kTypeMismatch);
  Variant source = v.isObject() ? scalarValue(v) : v;
  Variant out;
  HRESULT hr = changeType(source, type, out);
  // Only a DISP_E_OVERFLOW failure becomes the overflow error; every other failed change of type
  // is reported as a type mismatch.
  if (failed(hr)) raise(hr == DISP_E_OVERFLOW ? kOverflow : kTypeMismatch);
  return out;
}

// Each C* function is convert with its target VARTYPE: I2 for Integer, I4 for Long, R8 for Double,
// R4 for Single and BSTR for String.
Variant CInt(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_I2); }
Variant CLng(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_I4); }
Variant CDbl(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_R8); }
Variant CSng(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_R4); }
Variant CStr(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_BSTR); }
// CBool goes through toBoolean rather than convert, so convert's Null and array checks do not
// apply here.
Variant CBool(BuiltinContext&, BuiltinArgs a) { return Variant(toBoolean(a[0])); }
// True is all bits set: 255 as a Byte.
Variant CByte(BuiltinContext&, BuiltinArgs a) {
  if (a[0].vt() == VT_BOOL) return Variant(static_cast<std::uint8_t>(a[0].boolVal() ? 255 : 0));
  return convert(a[0], VT_UI1);
}
Variant CCur(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_CY); }
Variant CDate(BuiltinContext&, BuiltinArgs a) { return convert(a[0], VT_DATE); }

// Empty and each numeric VARTYPE, Boolean among them, count as numeric without looking at the
// value. A string counts when parseNumber accepts it. Any other VARTYPE, Date and Null among them,
// is not numeric.
bool isNumeric(BuiltinContext& in, const Variant& v) {
  switch (v.vt()) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_BOOL: case VT_UI1:
      return true;
    case VT_BSTR:
      return parseNumber(v.str()).has_value();
    case VT_DISPATCH: {
      // A script object by its default member's value; an object without
      // one is no number.
      ScriptObject* object = asScriptObject(v, in.interpreter);
      // A host object, for which asScriptObject gives null, is never numeric, and neither is a
      // script object whose class has no default method.
      return object && object->def().defaultMethod() && isNumeric(in, scalarValue(v));
    }
    default:
      return false;
  }
}

Variant IsNumeric(BuiltinContext& in, BuiltinArgs a) { return Variant(isNumeric(in, a[0])); }
Variant IsEmpty(BuiltinContext&, BuiltinArgs a) { return Variant(a[0].isEmpty()); }
Variant IsNull(BuiltinContext&, BuiltinArgs a) { return Variant(a[0].isNull()); }
Variant IsArray(BuiltinContext&, BuiltinArgs a) { return Variant(a[0].isArray()); }
Variant IsObject(BuiltinContext&, BuiltinArgs a) { return Variant(a[0].isObject()); }
// True only for a Date value or a string that parseDate accepts; a number gives False even if it
// would convert to a date.
Variant IsDate(BuiltinContext&, BuiltinArgs a) {
  const Variant& v = a[0];
  if (v.vt() == VT_DATE) return Variant(true);
  if (v.isString()) return Variant(parseDate(v.str()).has_value());
  return Variant(false);
}

// A host object's class name, from its type description; "Object" when it
// has none.
std::u16string hostTypeName(IDispatch* object) {
  ITypeInfo* raw = nullptr;
  std::u16string name;
  // adopt takes over the reference GetTypeInfo returned. GetDocumentation with MEMBERID_NIL asks
  // for the type's own name; if it fails, the name is cleared so the "Object" fallback applies.
  if (succeeded(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &raw)) && raw) {
    ComPtr<ITypeInfo> info = ComPtr<ITypeInfo>::adopt(raw);
    if (failed(info->GetDocumentation(MEMBERID_NIL, &name))) name.clear();
  }
  return name.empty() ? std::u16string(u"Object") : name;
}

Variant TypeName(BuiltinContext& in, BuiltinArgs a) {
  const Variant& v = a[0];
  // Arrays are checked before the switch, so every array reports Variant() whatever its element
  // type.
  if (v.isArray()) return Variant(u"Variant()");
  switch (v.vt()) {
    case VT_EMPTY: return Variant(u"Empty");
    case VT_NULL: return Variant(u"Null");
    case VT_I2: return Variant(u"Integer");
    case VT_I4: return Variant(u"Long");
    case VT_R4: return Variant(u"Single");
    case VT_R8: return Variant(u"Double");
    case VT_CY: return Variant(u"Currency");
    case VT_DATE: return Variant(u"Date");
    case VT_BSTR: return Variant(u"String");
    case VT_BOOL: return Variant(u"Boolean");
    case VT_UI1: return Variant(u"Byte");
    case VT_ERROR: return Variant(u"Error");
    case VT_DISPATCH:
      // An instance of a script class reports its class name. A null dispatch pointer reports
      // Nothing. Any other dispatch object is named from its type information.
      if (ScriptObject* so = asScriptObject(v, in.interpreter)) return Variant(so->def().name);
      if (!v.unknownPtr()) return Variant(u"Nothing");
      return Variant(hostTypeName(v.dispatch()));
    case VT_UNKNOWN: return Variant(v.unknownPtr() ? u"Unknown" : u"Nothing");
    default: return Variant(u"Unknown");
  }
}

Variant VarType(BuiltinContext&, BuiltinArgs a) {
  // Only VT_BYREF is masked off, so a reference reports its target's type; other flags, such as
  // VT_ARRAY, stay in the result.
  return Variant(static_cast<std::int16_t>(a[0].vt() & ~VT_BYREF));
}

// Wraps the rounded value r in the argument's type. Integer, Long and Byte come back unchanged,
// since whole numbers need no rounding. Empty gives Integer 0, and Boolean gives the Integer r.
// Single stays Single and Date stays Date. Currency takes the whole r scaled by 10000, so r = 3
// gives scaled 30000. Anything else becomes Double.
Variant keepType(const Variant& v, double r) {
  switch (v.vt()) {
    case VT_I2: case VT_I4: case VT_UI1: case VT_BOOL: case VT_EMPTY:
      return v.isEmpty() ? Variant(std::int16_t(0)) : v.vt() == VT_BOOL ? Variant(static_cast<std::int16_t>(r)) : v;
    case VT_R4: return Variant(static_cast<float>(r));
    case VT_CY: return Variant(Currency{static_cast<std::int64_t>(r) * 10000});
    case VT_DATE: return Variant(Date{r});
    default: return Variant(r);
  }
}

// Fix truncates toward zero while Int floors: for -2.5, Fix gives -2 and Int gives -3. Both pass
// Null through and keep the argument's type through keepType.
Variant Fix(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  Variant v = scalarValue(a[0]);
  return keepType(v, std::trunc(toNumber(v)));
}
Variant Int(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  Variant v = scalarValue(a[0]);
  return keepType(v, std::floor(toNumber(v)));
}
Variant Round(BuiltinContext&, BuiltinArgs a) {
  if (a[0].isNull()) return Variant::null();
  Variant v = scalarValue(a[0]);
  // The digits are read and checked before the type switch, so an out-of-range count raises even
  // for a whole-number argument.
  std::int32_t digits = optionalLong(a, 1, 0);
  if (digits < 0 || digits > 15) raise(kInvalidCall);
  // Whole numbers (and Booleans) come back as they are, of their type.
  switch (v.vt()) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_BOOL: return v;
    default: break;
  }
  double x = toNumber(v);
  double scale = std::pow(10.0, digits);
  // The value is scaled, rounded and scaled back: with digits = 2, 3.14159 becomes 314.159, then
  // 314, then 3.14.
  double r = roundHalfEven(x * scale) / scale;
  // With digits 0 the type is kept through keepType, so Currency stays Currency. With decimals,
  // only Single keeps its type; everything else, Currency included, becomes Double.
  if (digits == 0) return keepType(v, r);
  if (v.vt() == VT_R4) return Variant(static_cast<float>(r));
  return Variant(r);
}

}  // namespace

// Each entry gives the minimum and maximum argument counts and the function. The converters other
// than CStr and CBool also carry a true flag.
void addConversionBuiltins(BuiltinTable& t) {
  t[u"cint"] = {1, 1, CInt, true};
  t[u"clng"] = {1, 1, CLng, true};
  t[u"cdbl"] = {1, 1, CDbl, true};
  t[u"csng"] = {1, 1, CSng, true};
  t[u"cstr"] = {1, 1, CStr};
  t[u"cbool"] = {1, 1, CBool};
  t[u"cbyte"] = {1, 1, CByte, true};
  t[u"ccur"] = {1, 1, CCur, true};
  t[u"cdate"] = {1, 1, CDate, true};
  t[u"isnumeric"] = {1, 1, IsNumeric};
  t[u"isempty"] = {1, 1, IsEmpty};
  t[u"isnull"] = {1, 1, IsNull};
  t[u"isarray"] = {1, 1, IsArray};
  t[u"isobject"] = {1, 1, IsObject};
  t[u"isdate"] = {1, 1, IsDate};
  t[u"typename"] = {1, 1, TypeName};
  t[u"vartype"] = {1, 1, VarType};
  t[u"fix"] = {1, 1, Fix};
  t[u"int"] = {1, 1, Int};
  t[u"round"] = {1, 2, Round};
}

}  // namespace clavo::vbscript
