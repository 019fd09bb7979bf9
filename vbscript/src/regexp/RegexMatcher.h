#pragma once
// Runs a compiled regular expression over a text. Backtracking uses a stack
// of its own on the heap (never the native stack), capped at
// kMaxBacktrack entries (error 7 "Out of memory" past it), and the matcher
// calls `poll` every few thousand steps so that the run-time budget stops
// a pattern that backtracks for ever.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "RegexProgram.h"

namespace clavo::vbscript::regex {

inline constexpr std::size_t kMaxBacktrack = std::size_t(1) << 21;

class Matcher {
 public:
  // `poll` throws to stop the match.
  Matcher(const Program& program, std::function<void()> poll) : p_(program), poll_(std::move(poll)) {}

  // The first match starting at or after `from`. captures[2g] and
  // captures[2g + 1] are the start and end of group g (0: the whole
  // match), -1 for a group that took no part.
  bool search(std::u16string_view text, std::size_t from, std::vector<std::int32_t>& captures);

 private:
  enum class Entry : std::uint8_t { Choice, Undo, Barrier, RepeatGreedy, RepeatLazy };
  struct Frame {
    Entry kind;
    bool negative = false;  // Barrier of a negative lookahead
    std::int32_t pc = 0;     // where to go on (Undo: the slot)
    std::int32_t pos = 0;    // where in the text (Undo: the old value)
    std::int32_t count = 0;  // Repeat: characters taken
  };

  bool matchAt(std::int32_t start);
  bool backtrack(std::int32_t& pc, std::int32_t& pos);
  void push(const Frame& f);
  void setSlot(std::int32_t slot, std::int32_t value);
  bool single(const Instruction& atom, char16_t c) const;
  void step() {
    if ((++steps_ & 0xFFF) == 0) poll_();
  }

  const Program& p_;
  std::function<void()> poll_;
  std::u16string_view text_;
  std::vector<std::int32_t> slots_;
  std::vector<Frame> stack_;
  std::vector<std::size_t> barriers_;  // stack indexes of open lookaheads
  std::uint32_t steps_ = 0;
};

}  // namespace clavo::vbscript::regex
