// Array functions.
#include "Builtins.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {

// The array argument; an object gives its default member's value, kept in
// `value`.
const SafeArray& arrayArg(const BuiltinArgs& a, Variant& value) {
  const Variant* v = &a[0];
  // An object argument is replaced by its default member's value, kept in the caller's `value` so
  // the returned reference stays valid after this call.
  if (v->isObject()) v = &(value = scalarValue(*v));
  if (!v->isArray()) raise(kTypeMismatch);
  return v->array();
}

std::size_t dimensionArg(const BuiltinArgs& a, const SafeArray& arr) {
  std::int32_t dim = optionalLong(a, 1, 1);
  // Dimensions are numbered from 1: for a two-dimensional array, 1 and 2 pass while 0 or 3 raise
  // subscript out of range.
  if (dim < 1 || static_cast<std::size_t>(dim) > arr.dimensions()) raise(kSubscriptOutOfRange);
  return static_cast<std::size_t>(dim - 1);
}

Variant Array(BuiltinContext& in, BuiltinArgs a) {
  // The elements are copies of the arguments: room for them first.
  std::size_t bytes = a.size() * sizeof(Variant);
  for (std::size_t i = 0; i < a.size(); ++i) bytes += RunBudget::valueBytes(a[i]);
  // The total is checked before any copy is made, so arguments too large for the budget fail
  // before items grows.
  in.budget.ensureRoom(bytes);
  std::vector<Variant> items;
  for (std::size_t i = 0; i < a.size(); ++i) items.push_back(a[i]);
  return makeArray(std::move(items));
}
Variant LBound(BuiltinContext&, BuiltinArgs a) {
  Variant value;
  const SafeArray& arr = arrayArg(a, value);
  // A dimensionless array has no bounds to report, whatever dimension is asked.
  if (arr.dimensions() == 0) raise(kSubscriptOutOfRange);
  return Variant(arr.lowerBound(dimensionArg(a, arr)));
}
Variant UBound(BuiltinContext&, BuiltinArgs a) {
  Variant value;
  const SafeArray& arr = arrayArg(a, value);
  if (arr.dimensions() == 0) raise(kSubscriptOutOfRange);
  return Variant(arr.upperBound(dimensionArg(a, arr)));
}

}  // namespace

void addArrayBuiltins(BuiltinTable& t) {
  // Array accepts from none up to 65536 arguments.
  t[u"array"] = {0, 1 << 16, Array};
  t[u"lbound"] = {1, 2, LBound};
  t[u"ubound"] = {1, 2, UBound};
}

}  // namespace clavo::vbscript
