// Parses a RegExp pattern into a tree and emits the matcher's program.
#include <algorithm>
#include <climits>

#include "../builtins/Builtins.h"
#include "../Errors.h"
#include "RegexProgram.h"

namespace clavo::vbscript::regex {

char16_t foldCase(char16_t c) { return lowerChar(c); }

// Binary search over ranges that normalized() left sorted and non-overlapping: upper_bound finds
// the first range starting after c, so only the range just before it can hold c. For ranges
// {'0'-'9', 'A'-'Z'} and c = '5', it lands on 'A'-'Z'; the previous range ends at '9', so c is in.
// The result is then flipped for a negated set.
bool CharSet::contains(char16_t c) const {
  auto it = std::upper_bound(ranges.begin(), ranges.end(), c,
                             [](char16_t value, const std::pair<char16_t, char16_t>& r) { return value < r.first; });
  bool in = it != ranges.begin() && c <= std::prev(it)->second;
  return in != negated;
}

namespace {

// Node kinds of the parse tree. Concat is the default because sequence() builds one with any
// number of children, and an empty one matches the empty text.
enum class Kind : std::uint8_t {
  Concat, Alt, Char, Any, Set, LineStart, LineEnd, WordBound, NotWordBound, Group, Look, BackRef, Repeat,
};

// One struct serves every kind, and each kind reads only its own fields. Concat and Alt have many
// children, while Group, Look and Repeat have exactly one.
struct Node {
  Kind kind = Kind::Concat;
  char16_t ch = 0;
  bool flag = false;             // Look: negative; Repeat: lazy
  std::int32_t index = 0;        // Set: set; Group: capture number (0: none); BackRef: group
  std::int32_t min = 0, max = 0; // Repeat; max < 0: no limit
  std::int32_t firstGroup = 0, endGroup = 0;  // capture numbers inside (Repeat)
  std::vector<Node> children;
};

// Bounds the nesting of alternation() calls, which every group reenters. This keeps the recursion
// of the parser and of the emitter that walks the same tree limited.
constexpr int kMaxNesting = 256;

using Ranges = std::vector<std::pair<char16_t, char16_t>>;

void addDigits(Ranges& r) { r.push_back({u'0', u'9'}); }
void addWord(Ranges& r) {
  r.push_back({u'0', u'9'});
  r.push_back({u'A', u'Z'});
  r.push_back({u'_', u'_'});
  r.push_back({u'a', u'z'});
}
void addSpace(Ranges& r) {
  // '\t' through '\r' is the run 0x09 to 0x0D.
  r.push_back({u'\t', u'\r'});  // \t \n \v \f \r
  r.push_back({u' ', u' '});
}

// Sorted, merged ranges.
Ranges normalized(Ranges r) {
  std::sort(r.begin(), r.end());
  Ranges out;
  for (const auto& x : r) {
    // Ranges that overlap or touch merge: {a-c}, {b-b}, {d-f} become {a-f}. The 32-bit widening
    // keeps 0xFFFF + 1 from wrapping to 0.
    if (!out.empty() && static_cast<std::uint32_t>(x.first) <= static_cast<std::uint32_t>(out.back().second) + 1)
      out.back().second = std::max(out.back().second, x.second);
    else
      out.push_back(x);
  }
  return out;
}

// Emits the gaps between the merged ranges, so ['0','9'] yields [0x0000,'/'] and [':',0xFFFF].
Ranges complement(const Ranges& in) {
  Ranges r = normalized(in), out;
  std::uint32_t next = 0;
  for (const auto& x : r) {
    if (x.first > next) out.push_back({static_cast<char16_t>(next), static_cast<char16_t>(x.first - 1)});
    next = static_cast<std::uint32_t>(x.second) + 1;
  }
  // next is 32-bit, so after a range ending at 0xFFFF it is 0x10000 and no tail range is added.
  if (next <= 0xFFFF) out.push_back({static_cast<char16_t>(next), u'\xFFFF'});
  return out;
}

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
bool isOctal(char16_t c) { return c >= u'0' && c <= u'7'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Recursive descent, from alternation() to sequence() to term(), which branches to group(),
// charClass() and escape(). i_ is the cursor into the pattern. Captures are numbered in
// program_.groups in the order their '(' appears, and character sets go to program_.sets.
class Parser {
 public:
  Parser(std::u16string_view p, Program& program) : p_(p), program_(program) {}

  Node parse() {
    Node n = alternation();
    // alternation() stops at a ')' without consuming it, so one left over here closes no group.
    if (i_ < p_.size()) raise(kRegExpSyntax);  // an unmatched ')'
    return n;
  }

 private:
  bool atEnd() const { return i_ >= p_.size(); }
  // Returns 0 past the end, so tests on the result stay in bounds.
  char16_t peek(std::size_t ahead = 0) const { return i_ + ahead < p_.size() ? p_[i_ + ahead] : 0; }

  // depth_ rises on every entry, including each group's body. A single branch is returned without
  // an Alt wrapper.
  Node alternation() {
    if (++depth_ > kMaxNesting) raise(kOutOfStack);
    Node first = sequence();
    if (atEnd() || peek() != u'|') {
      --depth_;
      return first;
    }
    Node alt;
    alt.kind = Kind::Alt;
    alt.children.push_back(std::move(first));
    while (!atEnd() && peek() == u'|') {
      ++i_;
      alt.children.push_back(sequence());
    }
    --depth_;
    return alt;
  }

  Node sequence() {
    Node seq;
    while (!atEnd() && peek() != u'|' && peek() != u')') seq.children.push_back(term());
    return seq;
  }

  // {n}, {n,}, {n,m} at the current position: its bounds and length, or
  // nothing when the brace is a plain character.
  bool braceQuantifier(std::int32_t& min, std::int32_t& max, std::size_t& length) const {
    // Each number clamps at INT32_MAX. "{3,}" gives min 3, max -1, length 4, while "{,5}" and "{3"
    // give false, so the '{' is taken as a plain character. "{3,2}" still returns true, and term()
    // rejects it.
    std::size_t j = i_ + 1;
    auto number = [&](std::int32_t& out) {
      std::size_t start = j;
      std::int64_t v = 0;
      while (j < p_.size() && isDigit(p_[j])) v = std::min<std::int64_t>(v * 10 + (p_[j++] - u'0'), INT32_MAX);
      out = static_cast<std::int32_t>(v);
      return j > start;
    };
    if (!number(min)) return false;
    max = min;
    if (j < p_.size() && p_[j] == u',') {
      ++j;
      if (!number(max)) max = -1;
    }
    if (j >= p_.size() || p_[j] != u'}') return false;
    length = j + 1 - i_;
    return true;
  }

  // Serves both to reject a quantifier where an atom should be and to find one after an atom.
  bool atQuantifier() const {
    char16_t c = peek();
    if (c == u'*' || c == u'+' || c == u'?') return !atEnd();
    std::int32_t a, b;
    std::size_t n;
    return c == u'{' && braceQuantifier(a, b, n);
  }

  Node term() {
    // Every term becomes at least one instruction: a pattern with more
    // could never run, and stops here before its sets are built.
    if (++terms_ > kMaxInstructions) raise(kOutOfMemory);
    // Taken before the atom is parsed, so a Repeat knows which capture numbers the atom itself
    // opened.
    std::int32_t groupsAtStart = program_.groups;
    // sequence() calls term() only when not at the end, so p_[i_] exists.
    char16_t c = p_[i_];
    Node atom;
    bool assertion = false;
    switch (c) {
      case u'^': ++i_; atom.kind = Kind::LineStart; assertion = true; break;
      case u'$': ++i_; atom.kind = Kind::LineEnd; assertion = true; break;
      case u'.': ++i_; atom.kind = Kind::Any; break;
      case u'(': atom = group(); break;
      case u'[': atom = charClass(); break;
      case u'\\':
        if (peek(1) == u'b' || peek(1) == u'B') {
          atom.kind = peek(1) == u'b' ? Kind::WordBound : Kind::NotWordBound;
          i_ += 2;
          assertion = true;
        } else {
          atom = escape();
        }
        break;
      default:
        // A quantifier with nothing to repeat, as in "*a" or "a|+", raises. A '{' that forms no
        // quantifier falls through as a literal.
        if (atQuantifier()) raise(kUnexpectedQuantifier);
        ++i_;
        atom.kind = Kind::Char;
        atom.ch = c;
        break;
    }
    if (!atQuantifier()) return atom;
    // Assertions can't be repeated, so "^*" or "\b+" raises.
    if (assertion) raise(kUnexpectedQuantifier);
    Node rep;
    rep.kind = Kind::Repeat;
    c = p_[i_];
    if (c == u'*') {
      rep.min = 0, rep.max = -1, ++i_;
    } else if (c == u'+') {
      rep.min = 1, rep.max = -1, ++i_;
    } else if (c == u'?') {
      rep.min = 0, rep.max = 1, ++i_;
    } else {
      std::size_t length = 0;
      // atQuantifier() has already confirmed this brace quantifier, so the call succeeds.
      braceQuantifier(rep.min, rep.max, length);
      if (rep.max >= 0 && rep.max < rep.min) raise(kRegExpSyntax);
      i_ += length;
    }
    // A trailing '?' makes the repeat lazy, as in "a*?". A further quantifier, as in "a**" or
    // "a*?+", raises just below.
    if (!atEnd() && peek() == u'?') {
      rep.flag = true;
      ++i_;
    }
    if (atQuantifier()) raise(kUnexpectedQuantifier);
    // Captures inside the repeated atom are cleared at each turn.
    rep.firstGroup = groupsAtStart + 1;
    rep.endGroup = program_.groups + 1;
    rep.children.push_back(std::move(atom));
    return rep;
  }

  Node group() {
    ++i_;
    Node g;
    g.kind = Kind::Group;
    // "(?:" captures nothing, while "(?=" and "(?!" are lookaheads. Any other "(?" raises. The
    // shared i_ += 2 skips the '?' and its kind letter.
    if (peek() == u'?') {
      char16_t k = peek(1);
      if (k == u':') {
        g.index = 0;
      } else if (k == u'=' || k == u'!') {
        g.kind = Kind::Look;
        g.flag = k == u'!';
      } else {
        raise(kRegExpSyntax);
      }
      i_ += 2;
    } else {
      // The number is taken at '(' before the body is parsed, so an outer group is numbered before
      // the groups inside it.
      g.index = ++program_.groups;
    }
    g.children.push_back(alternation());
    if (atEnd() || peek() != u')') raise(kRegExpExpectedParen);
    ++i_;
    return g;
  }

  // An escape that stands for one character, or its class for \d \w \s.
  // Returns false for class escapes, whose ranges go to `classRanges`.
  bool characterEscape(char16_t& out, Ranges& classRanges, bool inClass) {
    // Called with i_ on the backslash.
    ++i_;  // the backslash
    if (atEnd()) raise(kRegExpSyntax);
    char16_t c = p_[i_++];
    switch (c) {
      case u'd': addDigits(classRanges); return false;
      case u'w': addWord(classRanges); return false;
      case u's': addSpace(classRanges); return false;
      // A negated class escape becomes the complement ranges themselves, so it also works inside a
      // bracket class.
      case u'D': { Ranges r; addDigits(r); auto x = complement(r); classRanges.insert(classRanges.end(), x.begin(), x.end()); return false; }
      case u'W': { Ranges r; addWord(r); auto x = complement(r); classRanges.insert(classRanges.end(), x.begin(), x.end()); return false; }
      case u'S': { Ranges r; addSpace(r); auto x = complement(r); classRanges.insert(classRanges.end(), x.begin(), x.end()); return false; }
      case u'n': out = u'\n'; return true;
      case u'r': out = u'\r'; return true;
      case u't': out = u'\t'; return true;
      case u'f': out = u'\f'; return true;
      case u'v': out = u'\v'; return true;
      // Outside a class, term() takes \b as a word boundary first, so it only reaches here within
      // brackets.
      case u'b': out = u'\b'; return true;  // in a class: backspace
      case u'x':
        // Exactly two hex digits are needed: "\x41" is one character, while "\xg" gives a literal
        // 'x' and leaves 'g' to parse next.
        if (hexValue(peek()) >= 0 && hexValue(peek(1)) >= 0) {
          out = static_cast<char16_t>(hexValue(peek()) * 16 + hexValue(peek(1)));
          i_ += 2;
        } else {
          out = u'x';
        }
        return true;
      case u'u':
        if (hexValue(peek()) >= 0 && hexValue(peek(1)) >= 0 && hexValue(peek(2)) >= 0 && hexValue(peek(3)) >= 0) {
          out = static_cast<char16_t>(hexValue(peek()) << 12 | hexValue(peek(1)) << 8 | hexValue(peek(2)) << 4 |
                                      hexValue(peek(3)));
          i_ += 4;
        } else {
          out = u'u';
        }
        return true;
      case u'c': {
        char16_t l = peek();
        if ((l >= u'a' && l <= u'z') || (l >= u'A' && l <= u'Z')) {
          // The letter modulo 32, so 'J' (74) and 'j' (106) both give 10.
          out = static_cast<char16_t>(l % 32);
          ++i_;
        } else {
          out = u'c';
        }
        return true;
      }
      default:
        break;
    }
    // Outside a class, escape() consumes '1' to '9' itself, so only '0' arrives here as a digit.
    // In a class, "\12" is octal. Stepping back lets octal() reread the first digit.
    if (isOctal(c) && (inClass || c == u'0')) {
      --i_;
      out = octal();
      return true;
    }
    out = c;
    return true;
  }

  // Up to three octal digits (value at most 0377).
  char16_t octal() {
    int v = p_[i_++] - u'0';
    if (isOctal(peek())) {
      v = v * 8 + (p_[i_++] - u'0');
      if (v < 32 && isOctal(peek())) v = v * 8 + (p_[i_++] - u'0');
    }
    return static_cast<char16_t>(v);
  }

  // Only groups opened to the left count, and two digits win when that many exist. With 12 groups,
  // "\12" is group 12. With 3 groups it is group 1 followed by the literal '2'. With no groups it
  // is octal 10, and "\9" is the literal '9'.
  Node escape() {
    Node n;
    char16_t d = peek(1);
    if (d >= u'1' && d <= u'9') {
      // A backreference when that many groups precede it, else an octal
      // escape or the digit itself.
      std::int32_t one = d - u'0';
      if (isDigit(peek(2))) {
        std::int32_t two = one * 10 + (peek(2) - u'0');
        if (two <= program_.groups) {
          i_ += 3;
          n.kind = Kind::BackRef;
          n.index = two;
          return n;
        }
      }
      if (one <= program_.groups) {
        i_ += 2;
        n.kind = Kind::BackRef;
        n.index = one;
        return n;
      }
      ++i_;
      n.kind = Kind::Char;
      if (isOctal(d)) {
        n.ch = octal();
      } else {
        n.ch = d;
        ++i_;
      }
      return n;
    }
    char16_t c;
    Ranges ranges;
    if (characterEscape(c, ranges, false)) {
      n.kind = Kind::Char;
      n.ch = c;
      return n;
    }
    n.kind = Kind::Set;
    n.index = addSet(std::move(ranges), false);
    return n;
  }

  // '^' negates only right after '['. A '-' is literal when it ends the class, as in "[a-]", or
  // follows a class escape, as in "[\d-z]". "[]" closes at once and gives an empty set.
  Node charClass() {
    ++i_;
    bool negated = false;
    if (peek() == u'^' && !atEnd()) {
      negated = true;
      ++i_;
    }
    Ranges ranges;
    for (;;) {
      if (atEnd()) raise(kRegExpExpectedBracket);
      if (p_[i_] == u']') {
        ++i_;
        break;
      }
      char16_t lo;
      bool single = classAtom(lo, ranges);
      if (!single || peek() != u'-' || i_ + 1 >= p_.size() || p_[i_ + 1] == u']') {
        if (single) ranges.push_back({lo, lo});
        continue;
      }
      ++i_;  // '-'
      char16_t hi;
      if (!classAtom(hi, ranges)) {
        // A class escape ends the range: the '-' is itself.
        ranges.push_back({lo, lo});
        ranges.push_back({u'-', u'-'});
        continue;
      }
      // A reversed range such as "[z-a]" raises.
      if (hi < lo) raise(kRegExpInvalidRange);
      ranges.push_back({lo, hi});
    }
    Node n;
    n.kind = Kind::Set;
    n.index = addSet(std::move(ranges), negated);
    return n;
  }

  // Returns false when the atom was a class escape whose ranges went straight into `ranges`.
  bool classAtom(char16_t& c, Ranges& ranges) {
    if (p_[i_] == u'\\') return characterEscape(c, ranges, true);
    c = p_[i_++];
    return true;
  }

  // Case variants are added before negation is stored, so with ignoreCase "[a-c]" also holds
  // 'A'-'C', and "[^a]" excludes both 'a' and 'A'. Returns the set's index in program_.sets, which
  // a Set node and instruction carry.
  std::int32_t addSet(Ranges ranges, bool negated) {
    if (program_.ignoreCase) {
      // Both cases of every letter in the set (folding knows ASCII and
      // Latin-1 only), so that the text matches whichever case it has.
      Ranges extra;
      for (const auto& r : ranges)
        for (std::uint32_t c = r.first; c <= r.second && c < 0x100; ++c) {
          char16_t f = foldCase(static_cast<char16_t>(c));
          if (f != c) extra.push_back({f, f});
          char16_t u = upperChar(static_cast<char16_t>(c));
          if (u != c) extra.push_back({u, u});
        }
      ranges.insert(ranges.end(), extra.begin(), extra.end());
    }
    CharSet set;
    set.ranges = normalized(std::move(ranges));
    set.negated = negated;
    program_.sets.push_back(std::move(set));
    return static_cast<std::int32_t>(program_.sets.size() - 1);
  }

  std::u16string_view p_;
  Program& program_;
  std::size_t i_ = 0;
  int depth_ = 0;
  std::size_t terms_ = 0;
};

// Walks the tree and appends instructions to p_.code. Jump and Split targets are absolute
// instruction indices, and forward targets are patched once the code they point past is emitted.
class Emitter {
 public:
  explicit Emitter(Program& program) : p_(program) {}

  // Returns the new instruction's index so callers can patch its operands later.
  std::size_t emit(OpCode op, std::int32_t a = 0, std::int32_t b = 0, bool flag = false) {
    if (p_.code.size() >= kMaxInstructions) raise(kOutOfMemory);
    p_.code.push_back(Instruction{op, flag, a, b});
    return p_.code.size() - 1;
  }
  std::int32_t here() const { return static_cast<std::int32_t>(p_.code.size()); }

  void node(const Node& n) {
    switch (n.kind) {
      case Kind::Concat:
        for (const Node& c : n.children) node(c);
        break;
      // For "a|b" this gives 0 Split 1,3; 1 Char a; 2 Jump 4; 3 Char b. The matcher tries a
      // Split's a first, so earlier branches are preferred. Every Jump is patched to the end once
      // the last branch is emitted.
      case Kind::Alt: {
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < n.children.size(); ++i) {
          std::size_t split = 0;
          bool last = i + 1 == n.children.size();
          if (!last) split = emit(OpCode::Split, here() + 1);
          node(n.children[i]);
          if (!last) {
            ends.push_back(emit(OpCode::Jump));
            p_.code[split].b = here();
          }
        }
        for (std::size_t e : ends) p_.code[e].a = here();
        break;
      }
      case Kind::Char:
        // The pattern character is folded here, and the matcher folds each text character before
        // comparing.
        emit(OpCode::Char, p_.ignoreCase ? foldCase(n.ch) : n.ch);
        break;
      case Kind::Any: emit(OpCode::Any); break;
      case Kind::Set: emit(OpCode::Set, n.index); break;
      case Kind::LineStart: emit(OpCode::LineStart); break;
      case Kind::LineEnd: emit(OpCode::LineEnd); break;
      case Kind::WordBound: emit(OpCode::WordBound); break;
      case Kind::NotWordBound: emit(OpCode::NotWordBound); break;
      case Kind::BackRef: emit(OpCode::BackRef, n.index); break;
      case Kind::Group:
        // Capture k keeps its start in slot 2k and its end in slot 2k+1. Slots 0 and 1 hold the
        // whole match, which the matcher sets.
        if (n.index) emit(OpCode::Save, 2 * n.index);
        node(n.children[0]);
        if (n.index) emit(OpCode::Save, 2 * n.index + 1);
        break;
      case Kind::Look: {
        std::size_t start = emit(OpCode::LookStart, 0, 0, n.flag);
        node(n.children[0]);
        emit(OpCode::LookEnd);
        // LookStart's a points just past LookEnd, where matching resumes at the position the
        // lookahead started from.
        p_.code[start].a = here();
        break;
      }
      case Kind::Repeat:
        repeat(n);
        break;
    }
  }

 private:
  // A body that consumes exactly one character becomes a Repeat instruction followed by that atom,
  // with no Split or Jump.
  static bool singleCharacter(const Node& n) {
    return n.kind == Kind::Char || n.kind == Kind::Any || n.kind == Kind::Set;
  }

  void clearCaptures(const Node& n) {
    if (n.endGroup > n.firstGroup) emit(OpCode::ClearCaptures, 2 * n.firstGroup, 2 * n.endGroup);
  }

  // The general form emits min copies of the body, then either a loop when there is no limit, or
  // max - min optional copies. Code size therefore grows with the bounds, and emit() caps it.
  void repeat(const Node& n) {
    const Node& body = n.children[0];
    if (singleCharacter(body)) {
      emit(OpCode::Repeat, n.min, n.max, n.flag);
      node(body);
      return;
    }
    for (std::int32_t i = 0; i < n.min; ++i) {
      clearCaptures(n);
      node(body);
    }
    if (n.max < 0) {
      // A turn that matches nothing ends the loop (it would go on forever).
      std::int32_t slot = p_.slots++;
      std::size_t loop = emit(OpCode::Split);
      std::int32_t bodyStart = here();
      emit(OpCode::Save, slot);
      clearCaptures(n);
      node(body);
      emit(OpCode::Progress, slot);
      emit(OpCode::Jump, static_cast<std::int32_t>(loop));
      setChoice(loop, bodyStart, here(), n.flag);
      return;
    }
    std::vector<std::size_t> splits;
    for (std::int32_t i = n.min; i < n.max; ++i) {
      splits.push_back(emit(OpCode::Split));
      clearCaptures(n);
      node(body);
    }
    // Every optional copy's exit jumps to the end of all copies, so once one copy is skipped, the
    // rest are skipped too.
    for (std::size_t s : splits) setChoice(s, static_cast<std::int32_t>(s) + 1, here(), n.flag);
  }

  // A Split that prefers the body (greedy) or the way out (lazy).
  void setChoice(std::size_t split, std::int32_t body, std::int32_t out, bool lazy) {
    p_.code[split].a = lazy ? out : body;
    p_.code[split].b = lazy ? body : out;
  }

  Program& p_;
};

}  // namespace

Program compile(std::u16string_view pattern, bool ignoreCase, bool multiline) {
  Program program;
  program.ignoreCase = ignoreCase;
  program.multiline = multiline;
  Node tree = Parser(pattern, program).parse();
  // Set after parsing, once the group count is known. The emitter then adds loop slots after
  // these.
  program.slots = 2 * (program.groups + 1);
  Emitter emitter(program);
  emitter.node(tree);
  emitter.emit(OpCode::Match);
  return program;
}

}  // namespace clavo::vbscript::regex
