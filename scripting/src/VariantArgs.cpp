/*
 * Helpers that pass script call arguments as one-dimensional, zero-based Variant arrays.
 * DispParamsToVariant builds such an array from COM dispatch parameters, ArgElement and
 * ArgUpperBound read it back, and VarArrayOf builds one from a list of values. The VarTo*
 * converters wrap the com conversions and throw EVariantError naming the source and target types.
 * VariantToObject recovers a model object from a COM pointer, and TruncToInt64 truncates a double
 * after a range check.
 */
#include "clavo/scripting/VariantArgs.h"

#include <cmath>

#include "clavo/com/VariantConvert.h"
#include "clavo/model/core/Object.h"
#include "clavo/scripting/ObjectRef.h"

namespace clavo::scripting {

using com::Variant;

Variant DispParamsToVariant(const com::DispParams* params) {
  // No arguments, or no argument storage, gives an empty Variant rather than an empty array.
  if (!params || params->cArgs == 0 || !params->rgvarg) return Variant();
  const std::uint32_t n = params->cArgs;
  com::SafeArray array({com::ArrayBound{n, 0}});
  // DispParams stores arguments last-first, so they are reversed. With 3 arguments, rgvarg[2]
  // becomes element 0 and rgvarg[0] becomes element 2.
  for (std::uint32_t i = 0; i < n; ++i) *array.at(std::int32_t(i)) = params->rgvarg[n - 1 - i].deref();
  return Variant(std::move(array));
}

model::TObject* VariantToObject(const Variant& value) {
  const Variant& v = value.deref();
  // Only a single, non-null dispatch or unknown pointer can carry an object, and it must also
  // answer IhsObjectRef; otherwise the result is nullptr.
  if (v.baseType() != com::VT_DISPATCH && v.baseType() != com::VT_UNKNOWN) return nullptr;
  if (v.isArray() || !v.unknownPtr()) return nullptr;
  auto ref = com::ComPtr<com::IUnknown>(v.unknownPtr()).as<IhsObjectRef>();
  return ref ? ref->GetObject() : nullptr;
}

const Variant& ArgElement(const Variant& args, std::int32_t index) {
  const Variant& a = args.deref();
  if (!a.isArray()) throw EVariantError("Variant is not an array");
  // A null element means the index is outside the array's bounds.
  const Variant* element = a.array().at(&index, 1);
  if (!element) throw EVariantError("Variant or safe array index out of bounds");
  return element->deref();
}

std::int32_t ArgUpperBound(const Variant& args) {
  const Variant& a = args.deref();
  // Returns -1 for a non-array or a zero-dimension array, so a loop from 0 to this bound runs no
  // times.
  if (!a.isArray() || a.array().dimensions() == 0) return -1;
  return a.array().upperBound(0);
}

std::string VarTypeName(com::VARTYPE vt) {
  std::string name;
  // The mask drops flag bits before the switch, so VT_ARRAY|VT_I4 gives "Array Integer". Unlisted
  // types report "Unknown", the same as VT_UNKNOWN.
  switch (vt & com::VT_TYPEMASK) {
    case com::VT_EMPTY: name = "Empty"; break;
    case com::VT_NULL: name = "Null"; break;
    case com::VT_I2: name = "Smallint"; break;
    case com::VT_I4: name = "Integer"; break;
    case com::VT_R4: name = "Single"; break;
    case com::VT_R8: name = "Double"; break;
    case com::VT_CY: name = "Currency"; break;
    case com::VT_DATE: name = "Date"; break;
    case com::VT_BSTR: name = "OleStr"; break;
    case com::VT_DISPATCH: name = "Dispatch"; break;
    case com::VT_ERROR: name = "Error"; break;
    case com::VT_BOOL: name = "Boolean"; break;
    case com::VT_VARIANT: name = "Variant"; break;
    case com::VT_UNKNOWN: name = "Unknown"; break;
    case com::VT_UI1: name = "Byte"; break;
    default: name = "Unknown"; break;
  }
  if (vt & com::VT_ARRAY) name = "Array " + name;
  return name;
}

namespace {
[[noreturn]] void castError(const Variant& v, const char* target) {
  throw EVariantError(formatMessage("Could not convert variant of type (%s) into type (%s)",
                                    {VarTypeName(v.deref().vt()), target}));
}
}  // namespace

std::u16string VarToText(const Variant& v) {
  std::u16string out;
  if (com::failed(com::toText(v, out))) castError(v, "String");
  return out;
}

double VarToDouble(const Variant& v) {
  double out = 0;
  if (com::failed(com::toDouble(v, out))) castError(v, "Double");
  return out;
}

std::int32_t VarToInt(const Variant& v) {
  std::int32_t out = 0;
  if (com::failed(com::toInt32(v, out))) castError(v, "Integer");
  return out;
}

bool VarToBool(const Variant& v) {
  bool out = false;
  if (com::failed(com::toBool(v, out))) castError(v, "Boolean");
  return out;
}

std::int64_t TruncToInt64(double value) {
  // 2^63 is exactly representable; every double below it and at or above
  // -2^63 truncates into range.
  constexpr double limit = 9223372036854775808.0;
  // Example: 1e19 is at least 2^63 and throws, NaN and the infinities throw, and -2.5 truncates to
  // -2.
  if (!std::isfinite(value) || value >= limit || value < -limit)
    throw EInvalidOp("Invalid floating point operation");
  return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace clavo::scripting

namespace clavo::scripting {
com::Variant VarArrayOf(std::vector<com::Variant> values) {
  // The array is zero-based and sized to the input, so an empty vector gives a zero-element array.
  com::SafeArray array({com::ArrayBound{std::uint32_t(values.size()), 0}});
  for (size_t i = 0; i < values.size(); ++i) *array.at(std::int32_t(i)) = std::move(values[i]);
  return com::Variant(std::move(array));
}
}  // namespace clavo::scripting
