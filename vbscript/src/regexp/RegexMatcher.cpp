/*
 * Runs a compiled program against text by backtracking. search() tries each start position, and
 * matchAt() steps a pc and position through the instructions. As it goes, it pushes frames onto
 * stack_ for choices left open, undo records of slot writes, lookahead barriers and repeat counts.
 * On failure, backtrack() pops frames, restoring slots, until one gives a new pc and position.
 * Slots 0 and 1 bound the match, slots 2k and 2k+1 bound group k, and the slots after them track
 * loop progress. kMaxBacktrack caps the stack.
 */
#include "RegexMatcher.h"

#include "../Errors.h"

namespace clavo::vbscript::regex {

namespace {

bool isWordChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}
bool isLineBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

}  // namespace

bool Matcher::single(const Instruction& atom, char16_t c) const {
  switch (atom.op) {
    // The pattern character was folded at compile time, so only the text character is folded here.
    // Any excludes '\n' but not '\r'.
    case OpCode::Char: return (p_.ignoreCase ? foldCase(c) : c) == atom.a;
    case OpCode::Any: return c != u'\n';
    case OpCode::Set: return p_.sets[static_cast<std::size_t>(atom.a)].contains(c);
    default: return false;
  }
}

void Matcher::push(const Frame& f) {
  if (stack_.size() >= kMaxBacktrack) raise(kOutOfMemory);
  stack_.push_back(f);
}

// Saves the old value as an Undo frame so backtracking can restore it. A write that changes
// nothing pushes no frame.
void Matcher::setSlot(std::int32_t slot, std::int32_t value) {
  std::int32_t& s = slots_[static_cast<std::size_t>(slot)];
  if (s == value) return;
  push(Frame{Entry::Undo, false, slot, s, 0});
  s = value;
}

bool Matcher::search(std::u16string_view text, std::size_t from, std::vector<std::int32_t>& captures) {
  text_ = text;
  const Instruction& first = p_.code.front();
  // Without multiline, a leading LineStart can only match at 0, so later starts are not tried.
  // front() exists because compile() always emits Match.
  bool anchored = first.op == OpCode::LineStart && !p_.multiline;
  for (std::size_t start = from; start <= text.size(); ++start) {
    if (anchored && start > 0) break;
    if (first.op == OpCode::Char) {
      // Skip to the next place the first character appears.
      while (start < text.size() && !single(first, text[start])) {
        step();
        ++start;
      }
      // A program that starts with a Char can't match where that character no longer occurs.
      if (start == text.size()) break;
    }
    step();
    if (matchAt(static_cast<std::int32_t>(start))) {
      // Copies only the capture slots, not the loop slots after them.
      captures.assign(slots_.begin(), slots_.begin() + 2 * (p_.groups + 1));
      return true;
    }
  }
  return false;
}

bool Matcher::matchAt(std::int32_t start) {
  const std::int32_t n = static_cast<std::int32_t>(text_.size());
  // Every slot starts unset (-1) for each start position.
  slots_.assign(static_cast<std::size_t>(p_.slots), -1);
  slots_[0] = start;
  stack_.clear();
  barriers_.clear();
  std::int32_t pc = 0, pos = start;
  for (;;) {
    step();
    const Instruction& in = p_.code[static_cast<std::size_t>(pc)];
    bool ok = true;
    switch (in.op) {
      case OpCode::Char:
      case OpCode::Any:
      case OpCode::Set:
        ok = pos < n && single(in, text_[static_cast<std::size_t>(pos)]);
        if (ok) ++pos, ++pc;
        break;
      case OpCode::LineStart:
        // In multiline mode, '\r' and '\n' both end a line. Otherwise only the text's edges count.
        ok = pos == 0 || (p_.multiline && isLineBreak(text_[static_cast<std::size_t>(pos - 1)]));
        ++pc;
        break;
      case OpCode::LineEnd:
        ok = pos == n || (p_.multiline && isLineBreak(text_[static_cast<std::size_t>(pos)]));
        ++pc;
        break;
      case OpCode::WordBound:
      case OpCode::NotWordBound: {
        bool before = pos > 0 && isWordChar(text_[static_cast<std::size_t>(pos - 1)]);
        bool after = pos < n && isWordChar(text_[static_cast<std::size_t>(pos)]);
        // A boundary is where word-ness differs on the two sides, and outside the text counts as
        // non-word. In "a b" at position 1, 'a' is a word character and ' ' is not, so WordBound
        // holds.
        ok = (before != after) == (in.op == OpCode::WordBound);
        ++pc;
        break;
      }
      case OpCode::Split:
        // The alternative b is saved with the current position, and a is tried first.
        push(Frame{Entry::Choice, false, in.b, pos, 0});
        pc = in.a;
        break;
      case OpCode::Jump:
        pc = in.a;
        break;
      case OpCode::Save:
        setSlot(in.a, pos);
        ++pc;
        break;
      case OpCode::Progress:
        // Fails when the loop turn consumed nothing, so backtracking takes the loop's exit.
        ok = slots_[static_cast<std::size_t>(in.a)] != pos;
        ++pc;
        break;
      case OpCode::ClearCaptures:
        for (std::int32_t s = in.a; s < in.b; ++s) setSlot(s, -1);
        ++pc;
        break;
      case OpCode::BackRef: {
        // A group that took no part matches the empty text.
        std::int32_t from = slots_[static_cast<std::size_t>(2 * in.a)];
        std::int32_t to = slots_[static_cast<std::size_t>(2 * in.a + 1)];
        // A group with no recorded end, such as one still open at "(a\1)", also matches empty.
        if (from >= 0 && to >= from) {
          std::int32_t length = to - from;
          ok = n - pos >= length;
          for (std::int32_t i = 0; ok && i < length; ++i) {
            char16_t a = text_[static_cast<std::size_t>(from + i)], b = text_[static_cast<std::size_t>(pos + i)];
            ok = a == b || (p_.ignoreCase && foldCase(a) == foldCase(b));
          }
          if (ok) pos += length;
        }
        ++pc;
        break;
      }
      // Greedy takes as many atoms as it can and saves a frame to give them back one by one. Lazy
      // takes only min and saves a frame to take one more. For "a{1,3}" on "aaaa", greedy takes 3,
      // and backtracking tries 2 and then 1. pc += 2 skips the atom instruction.
      case OpCode::Repeat: {
        const Instruction& atom = p_.code[static_cast<std::size_t>(pc + 1)];
        std::int32_t limit = in.b < 0 ? n - pos : std::min(in.b, n - pos);
        std::int32_t count = 0;
        if (!in.flag) {
          while (count < limit && single(atom, text_[static_cast<std::size_t>(pos + count)])) {
            ++count;
            if ((count & 0xFFFF) == 0) poll_();
          }
          ok = count >= in.a;
          if (ok && count > in.a) push(Frame{Entry::RepeatGreedy, false, pc, pos, count});
        } else {
          while (count < in.a && count < limit && single(atom, text_[static_cast<std::size_t>(pos + count)])) {
            ++count;
            if ((count & 0xFFFF) == 0) poll_();
          }
          ok = count >= in.a;
          if (ok && (in.b < 0 || count < in.b)) push(Frame{Entry::RepeatLazy, false, pc, pos, count});
        }
        pos += count;
        pc += 2;
        break;
      }
      case OpCode::LookStart:
        // The barrier records the start position and the continuation pc, and barriers_ holds its
        // index in stack_.
        push(Frame{Entry::Barrier, in.flag, in.a, pos, 0});
        barriers_.push_back(stack_.size() - 1);
        ++pc;
        break;
      case OpCode::LookEnd: {
        std::size_t b = barriers_.back();
        barriers_.pop_back();
        // Copied because stack_ is cut below.
        Frame barrier = stack_[b];
        if (barrier.negative) {
          // What it looked for is there: the lookahead fails, and what its
          // body captured goes.
          while (stack_.size() > b + 1) {
            const Frame& f = stack_.back();
            if (f.kind == Entry::Undo) slots_[static_cast<std::size_t>(f.pc)] = f.pos;
            stack_.pop_back();
          }
          stack_.pop_back();
          ok = false;
          break;
        }
        // Found: no way back into the lookahead, but its captures stay
        // (with what undoes them).
        std::size_t kept = b;
        for (std::size_t i = b + 1; i < stack_.size(); ++i)
          if (stack_[i].kind == Entry::Undo) stack_[kept++] = stack_[i];
        stack_.resize(kept);
        pos = barrier.pos;
        pc = barrier.pc;
        break;
      }
      case OpCode::Match:
        slots_[1] = pos;
        return true;
    }
    if (!ok && !backtrack(pc, pos)) return false;
  }
}

bool Matcher::backtrack(std::int32_t& pc, std::int32_t& pos) {
  while (!stack_.empty()) {
    Frame f = stack_.back();
    stack_.pop_back();
    switch (f.kind) {
      case Entry::Undo:
        slots_[static_cast<std::size_t>(f.pc)] = f.pos;
        break;
      case Entry::Choice:
        pc = f.pc;
        pos = f.pos;
        return true;
      // Popping a barrier means the lookahead's body failed. For a negative lookahead that is
      // success, and matching resumes after it. For a positive one, popping goes on.
      case Entry::Barrier:
        barriers_.pop_back();
        if (f.negative) {  // nothing found where it must not be: go on after it
          pc = f.pc;
          pos = f.pos;
          return true;
        }
        break;
      case Entry::RepeatGreedy: {
        // One character fewer.
        std::int32_t min = p_.code[static_cast<std::size_t>(f.pc)].a;
        // For example, a count of 3 with min 1 retries with 2 and saves the frame again. At count
        // 1 the frame is not saved again, because that is the last retry.
        --f.count;
        if (f.count > min) push(f);
        pc = f.pc + 2;
        pos = f.pos + f.count;
        return true;
      }
      case Entry::RepeatLazy: {
        // One character more, when the atom takes it.
        const Instruction& rep = p_.code[static_cast<std::size_t>(f.pc)];
        std::int32_t at = f.pos + f.count;
        if (at >= static_cast<std::int32_t>(text_.size()) ||
            !single(p_.code[static_cast<std::size_t>(f.pc + 1)], text_[static_cast<std::size_t>(at)]))
          break;
        ++f.count;
        if (rep.b < 0 || f.count < rep.b) push(f);
        pc = f.pc + 2;
        pos = f.pos + f.count;
        return true;
      }
    }
  }
  return false;
}

}  // namespace clavo::vbscript::regex
