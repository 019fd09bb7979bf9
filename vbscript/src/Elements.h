#pragma once
// Array elements by index values, with the errors a script sees (9 for an
// index out of range, 13 for what is no array), and the name error texts
// give an expression.
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "Ast.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

// The name of an expression in error texts: a variable, a member chain or
// the callee of a call; empty for anything else.
std::u16string describe(const Expr& e);

// The element of `array` at these indices; `at` names it in errors.
com::Variant& arrayElement(com::Variant& array, const com::Variant* indices, std::size_t count, const Expr& at);
inline com::Variant& arrayElement(com::Variant& array, std::vector<com::Variant>& indices, const Expr& at) {
  return arrayElement(array, indices.data(), indices.size(), at);
}
// A copy of that element.
inline com::Variant indexArray(const com::Variant& array, std::vector<com::Variant>& indices, const Expr& at) {
  return arrayElement(const_cast<com::Variant&>(array), indices, at);
}

// Values of an element's indices, added in order: up to eight live on
// the stack, so that a(i) allocates nothing.
class ArgValues {
 public:
  explicit ArgValues(std::size_t count) {
    if (count > kInline) large_.reserve(count);
  }
  ~ArgValues() {
    for (std::size_t i = 0; i < small_; ++i) data()[i].~Variant();
  }
  ArgValues(const ArgValues&) = delete;
  ArgValues& operator=(const ArgValues&) = delete;
  void push(com::Variant&& v) {
    if (large_.capacity() > 0) large_.push_back(std::move(v));
    else new (&data()[small_++]) com::Variant(std::move(v));
  }
  com::Variant* data() {
    return large_.capacity() > 0 ? large_.data() : reinterpret_cast<com::Variant*>(inline_);
  }
  std::size_t size() const { return large_.capacity() > 0 ? large_.size() : small_; }
  std::vector<com::Variant> take() {
    return std::vector<com::Variant>(std::make_move_iterator(data()), std::make_move_iterator(data() + size()));
  }

 private:
  static constexpr std::size_t kInline = 8;
  alignas(com::Variant) unsigned char inline_[kInline * sizeof(com::Variant)];
  std::size_t small_ = 0;
  std::vector<com::Variant> large_;
};

}  // namespace clavo::vbscript
