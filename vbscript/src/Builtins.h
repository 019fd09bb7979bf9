#pragma once
// The language's built-in functions and constants, looked up by lower-case
// name. Each family (strings, conversions, math, dates, arrays, others)
// registers itself in its own file.
#include <string>
#include <unordered_map>
#include <vector>

#include "Interpreter.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

// Arguments of a built-in call. Variables may arrive by reference (so that
// arrays are not copied); operator[] follows the reference.
class BuiltinArgs {
 public:
  BuiltinArgs(const Variant* values, std::size_t count) : v_(values), n_(count) {}
  std::size_t size() const { return n_; }
  const Variant& operator[](std::size_t i) const { return v_[i].deref(); }
  // Present and not left out (f(a, , c)).
  bool has(std::size_t i) const {
    return i < n_ && !(v_[i].vt() == com::VT_ERROR && v_[i].scode() == com::DISP_E_PARAMNOTFOUND);
  }

 private:
  const Variant* v_;
  std::size_t n_;
};

using BuiltinFn = Variant (*)(Interpreter& in, BuiltinArgs args);

struct Builtin {
  int minArgs = 0;
  int maxArgs = 0;
  BuiltinFn fn = nullptr;
};

using BuiltinTable = std::unordered_map<std::u16string, Builtin>;
using ConstantTable = std::unordered_map<std::u16string, Variant>;

const Builtin* findBuiltin(const std::u16string& lowerName);
const Variant* findConstant(const std::u16string& lowerName);

void addStringBuiltins(BuiltinTable& table);
void addConversionBuiltins(BuiltinTable& table);
void addMathBuiltins(BuiltinTable& table);
void addDateBuiltins(BuiltinTable& table);
void addArrayBuiltins(BuiltinTable& table);
void addOtherBuiltins(BuiltinTable& table);
void addConstants(ConstantTable& table);

// Shared helpers of the built-in families.
std::int32_t optionalLong(const BuiltinArgs& args, std::size_t i, std::int32_t fallback);
Variant makeArray(std::vector<Variant> items);  // one dimension, 0-based
// Case mapping of UCase, LCase and text comparison: ASCII and Latin-1
// (the Latin-1 letters but the multiplication and division signs). Free of
// branches, so that loops over whole texts vectorise.
constexpr char16_t lowerChar(char16_t c) {
  unsigned u = c;
  bool upper = (u - u'A' < 26u) | ((u - 0xC0u < 31u) & (u != 0xD7u));
  return static_cast<char16_t>(u + (unsigned(upper) << 5));
}
constexpr char16_t upperChar(char16_t c) {
  unsigned u = c;
  bool lower = (u - u'a' < 26u) | ((u - 0xE0u < 31u) & (u != 0xF7u));
  return static_cast<char16_t>(u - (unsigned(lower) << 5));
}

}  // namespace clavo::vbscript
