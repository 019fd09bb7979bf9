#pragma once
// VBScript's operators, as the syntax tree holds them and the operations on
// values (Values.h) take them.
#include <cstdint>

namespace clavo::vbscript {

enum class Op : std::uint8_t {
  Imp, Eqv, Xor, Or, And, Not,
  Eq, Ne, Lt, Gt, Le, Ge, Is,
  Concat, Add, Sub, Mod, IntDiv, Mul, Div, Neg, Pos, Pow,
};

}  // namespace clavo::vbscript
