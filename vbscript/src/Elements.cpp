/*
 * Gives expressions their names for error texts and finds array elements by index values.
 * arrayElement checks that the value is still an array with as many dimensions as there are
 * indices. It turns each index into a 32-bit integer and asks the SafeArray for the element; a
 * null answer becomes error 9.
 */
#include "Elements.h"

#include "Errors.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

std::u16string describe(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Name: return e.as<NameExpr>().name;
    case ExprKind::Member: {
      const MemberExpr& m = e.as<MemberExpr>();
      // A member with no object before it gives only its name, so a chain a.b.c reads "a.b.c"
      // while .c alone reads "c".
      return m.object ? describe(*m.object) + u"." + m.name : m.name;
    }
    case ExprKind::Call: return describe(*e.as<CallExpr>().callee);
    default: return {};
  }
}

Variant& arrayElement(Variant& array, const Variant* indices, std::size_t count, const Expr& at) {
  // Evaluating the indices may have run code that changed the variable.
  if (!array.isArray()) raise(kTypeMismatch, describe(at));
  SafeArray& a = array.array();
  if (count != a.dimensions()) raise(kSubscriptOutOfRange, describe(at));
  // Up to eight index values are converted on the stack; more go into the vector, so that common
  // element reads allocate nothing.
  std::int32_t small[8];
  std::vector<std::int32_t> large;
  std::int32_t* idx = small;
  if (count > 8) {
    large.resize(count);
    idx = large.data();
  }
  for (std::size_t i = 0; i < count; ++i) idx[i] = toLong(indices[i]);
  Variant* element = a.at(idx, count);
  if (!element) raise(kSubscriptOutOfRange, describe(at));
  return *element;
}

}  // namespace clavo::vbscript
