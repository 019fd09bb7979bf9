#pragma once
// Builds the syntax tree of one script text. Compile errors throw
// ScriptException with VBScript's compile error numbers and the position
// of the token at fault.
#include <string_view>

#include "Ast.h"

namespace clavo::vbscript {

// Deepest nesting of blocks and expressions the parser accepts.
inline constexpr int kMaxNesting = 256;
// Tallest expression tree (long operator chains grow it without nesting).
inline constexpr int kMaxExpressionHeight = 1024;

Program parseProgram(std::u16string_view source);
// One expression alone (for SCRIPTTEXT_ISEXPRESSION).
ExprPtr parseExpressionText(std::u16string_view source);

}  // namespace clavo::vbscript
