#pragma once
// Script values as the bridge sees them: the argument array handed to
// invokers, the object behind a script value, and conversions that raise the
// system's conversion errors instead of answering a result code.
#include <cstdint>
#include <string>
#include <vector>

#include "clavo/com/Dispatch.h"
#include "clavo/platform/Error.h"

namespace clavo::model {
class TObject;
}

namespace clavo::scripting {

// A value that does not convert to the type asked for, or an array access
// outside the array.
class EVariantError : public Exception {
  using Exception::Exception;
};
// A floating-point value with no integer value (too large, NaN, infinite).
class EInvalidOp : public Exception {
  using Exception::Exception;
};

// The arguments of a call as one value: Empty without arguments, otherwise
// a one-dimensional array 0..n-1 in source order (a put's value last).
// By-reference arguments are copied as the values they point at, so a
// handler may keep them.
com::Variant DispParamsToVariant(const com::DispParams* params);

// The program object behind a script value (an object answering
// IhsObjectRef), or nullptr.
model::TObject* VariantToObject(const com::Variant& value);

// Element `index` of an argument array. Fails with "Variant is not an
// array" or "Variant or safe array index out of bounds".
const com::Variant& ArgElement(const com::Variant& args, std::int32_t index);
// Upper bound of an argument array's first dimension; -1 for no array.
std::int32_t ArgUpperBound(const com::Variant& args);

// Conversions; a failure raises EVariantError with "Could not convert
// variant of type (%s) into type (%s)".
std::u16string VarToText(const com::Variant& v);
double VarToDouble(const com::Variant& v);
std::int32_t VarToInt(const com::Variant& v);
bool VarToBool(const com::Variant& v);
// The type's name in conversion messages ("OleStr", "Null", "Double", ...).
std::string VarTypeName(com::VARTYPE vt);

// Drops the fraction; a value outside the 64-bit range, NaN or an infinity
// raises EInvalidOp "Invalid floating point operation".
std::int64_t TruncToInt64(double value);

}  // namespace clavo::scripting

namespace clavo::scripting {
// An argument array (one dimension, 0..n-1) holding the values in order,
// as CallFunction takes several arguments.
com::Variant VarArrayOf(std::vector<com::Variant> values);
}  // namespace clavo::scripting
