#pragma once
// A regular expression of the RegExp object compiled into a small program
// for the backtracking matcher: single-character tests, jumps and choices,
// capture marks, loop progress checks and lookahead brackets.
//
// The pattern language: literals and escapes (\d \D \w \W \s \S \b \B \n \r
// \t \f \v \xhh \uhhhh octal \ooo, \cX), character classes with ranges and
// negation, . (anything but "\n"), ^ and $ (also at line breaks with
// Multiline), capturing and (?:...) groups, lookahead (?=...) (?!...),
// alternation, greedy and lazy quantifiers * + ? {n} {n,} {n,m}, and
// backreferences. Syntax errors raise the language's regular expression
// errors (5017..5021); a program past kMaxInstructions raises error 7.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace clavo::vbscript::regex {

enum class OpCode : std::uint8_t {
  Char,         // a: the character (folded when ignoring case)
  Any,          // any character but "\n"
  Set,          // a: index of the character set
  LineStart,    // ^
  LineEnd,      // $
  WordBound,    // \b
  NotWordBound, // \B
  Split,        // try a first, then b
  Jump,         // go to a
  Save,         // slot a = position (a capture mark or a loop's start)
  Progress,     // fail unless the position moved since slot a
  ClearCaptures,// captures a..b-1 unmatched (a new turn of a loop)
  BackRef,      // a: the group
  Repeat,       // the next instruction (a single-character test) a..b times; greedy unless `lazy`
  LookStart,    // a: the instruction after the matching LookEnd; `negative`
  LookEnd,
  Match,
};

struct Instruction {
  OpCode op;
  bool flag = false;  // Repeat: lazy; LookStart: negative
  std::int32_t a = 0, b = 0;
};

// A character class as sorted, merged ranges of UTF-16 units.
struct CharSet {
  std::vector<std::pair<char16_t, char16_t>> ranges;
  bool negated = false;
  bool contains(char16_t c) const;
};

struct Program {
  std::vector<Instruction> code;
  std::vector<CharSet> sets;
  std::int32_t groups = 0;  // capturing groups; slots 0..2*groups+1 hold their marks
  std::int32_t slots = 2;   // capture marks, then the loops' start positions
  bool ignoreCase = false;
  bool multiline = false;
};

inline constexpr std::size_t kMaxInstructions = std::size_t(1) << 18;

Program compile(std::u16string_view pattern, bool ignoreCase, bool multiline);

// The case-folded form used when ignoring case.
char16_t foldCase(char16_t c);

}  // namespace clavo::vbscript::regex
