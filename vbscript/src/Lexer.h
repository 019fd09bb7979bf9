#pragma once
// Splits VBScript source into tokens: names (keywords are names the parser
// recognises), literals, operators and statement ends (line breaks and
// ':'). Comments (' and Rem) and line continuations (" _" at a line's end)
// are consumed here.
#include <cstdint>
#include <string>
#include <vector>

#include "clavo/com/Variant.h"

namespace clavo::vbscript {

enum class Tok : std::uint8_t {
  End,        // end of text
  Newline,    // end of a line
  Colon,      // ':' statement separator
  Name,       // identifier or keyword
  Number,
  String,
  Date,
  LParen, RParen, Comma, Dot,
  Eq, Ne, Lt, Gt, Le, Ge,
  Plus, Minus, Star, Slash, Backslash, Caret, Amp,
};

struct Token {
  Tok kind = Tok::End;
  std::int32_t line = 0;    // 0-based
  std::int32_t column = 0;  // 0-based
  bool spaceBefore = false; // blank before the token (tells "a .b" from "a.b")
  bool bracketed = false;   // a name written [in brackets]: never a keyword
  std::u16string text;      // names as written
  std::u16string lower;     // names in lower case
  com::Variant value;       // literals
};

// Throws ScriptException with a compile error (1030-1033) on bad input.
std::vector<Token> tokenize(std::u16string_view source);

}  // namespace clavo::vbscript
