#pragma once
// The limits of one call from the host into the script: the run-time
// budget, which a watchdog enforces by raising the interrupt flag; the
// ceiling on the bytes of script values; and the room on the stack, so that
// deep recursion of calls and expressions stops with error 28 well before
// the stack runs out.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Errors.h"
#include "Watchdog.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

class RunBudget {
 public:
  // `census` counts the bytes of every script value that can be reached:
  // it corrects the estimate when the estimate passes the ceiling.
  explicit RunBudget(std::function<std::size_t()> census) : census_(std::move(census)) {}

  // The limits of the current call from the host: its run-time budget
  // (zero: none) and the ceiling on script values in bytes (zero: none).
  // endCall disarms the watchdog.
  void startCall(std::chrono::milliseconds budget, std::size_t memoryCeiling);
  void endCall() { watchdog_.disarm(); }
  // The request to stop, from another thread or the watchdog.
  void requestInterrupt() { interrupt_.store(true); }
  // Stops the script with the budget error when the flag is up: called at
  // every statement, every turn of a loop without statements, and in the
  // loops of long built-ins.
  void poll() {
    if (interrupt_.load(std::memory_order_relaxed)) [[unlikely]] stop();
  }

  // Accounts for `bytes` of new script values; error 7 "Out of memory"
  // when the values would pass the ceiling.
  void charge(std::size_t bytes) {
    memoryEstimate_ += bytes;
    statementBytes_ += bytes;
    if (memoryCeiling_ != 0 && memoryEstimate_ > memoryCeiling_) [[unlikely]] chargePastCeiling(bytes);
  }
  [[gnu::always_inline]] void chargeValue(const com::Variant& v) {
    if (v.isString()) charge(textBytes(v.str().size()));
    else if (v.isArray()) [[unlikely]] charge(valueBytes(v));
  }
  // The elements of a new array of these bounds (error 7 for more than an
  // array can hold).
  void chargeArray(const std::vector<com::ArrayBound>& bounds);
  // The bound of a dimension declared up to `upper` (-1: no elements;
  // error 9 below that). The count is taken in 64 bits: the largest upper
  // bound has one element more than the type holds, which chargeArray then
  // refuses.
  static com::ArrayBound boundUpTo(std::int32_t upper) {
    if (upper < -1) raise(kSubscriptOutOfRange);
    return {static_cast<std::uint32_t>(std::int64_t(upper) + 1), 0};
  }
  // What a new object with `fields` fields holds: the object, its entry
  // among the live ones and its fields.
  static constexpr std::size_t objectBytes(std::size_t fields) { return kObjectBytes + fields * sizeof(com::Variant); }
  static constexpr std::size_t kObjectBytes = 192;
  // Error 7 unless `bytes` more would stay under the ceiling; counts
  // nothing (for built-ins that check before building what eval counts).
  void ensureRoom(std::size_t bytes);
  // Room in `text`, a result being built, for `more` units beyond its
  // size: error 7 unless the grown buffer fits under the ceiling beside the
  // current one (both live while the text moves), error 14 past the
  // longest text. Polls the run-time budget.
  void reserveText(std::u16string& text, std::size_t more);
  // Appends to a result being built, growing it through reserveText.
  void appendText(std::u16string& text, std::u16string_view more) {
    if (more.size() > text.capacity() - text.size()) [[unlikely]] reserveText(text, more.size());
    text.append(more);
  }
  // What a text growing by `more` units takes while it moves: the new
  // buffer, at least twice the old one, and the old one.
  static std::size_t grownBytes(const std::u16string& text, std::size_t more);
  // Bytes held by a value: its text, or its array with the elements' own.
  static std::size_t valueBytes(const com::Variant& v);
  static constexpr std::size_t textBytes(std::size_t units) { return (units + 1) * sizeof(char16_t); }
  // What a text takes besides its units: its shared block with the
  // allocator's header (for built-ins that make texts by the million).
  static constexpr std::size_t kTextBlockBytes = 48;

  // The bytes made by the running statement (temporaries the census
  // cannot see): each statement starts with none, and a statement goes on
  // after a call with the count it had before.
  void startStatement() { statementBytes_ = 0; }
  std::size_t statementBytes() const { return statementBytes_; }
  void resumeStatement(std::size_t bytes) { statementBytes_ = bytes; }

  // Error 28 once script code reaches the lowest address it may use.
  void checkStack() const {
    if (static_cast<const char*>(__builtin_frame_address(0)) < stackLimit_) [[unlikely]] raise(kOutOfStack);
  }

 private:
  [[noreturn]] static void stop();
  [[gnu::cold]] void chargePastCeiling(std::size_t bytes);

  std::function<std::size_t()> census_;
  std::atomic<bool> interrupt_{false};
  WatchdogArm watchdog_;
  // Memory: an upper estimate of the bytes of script values, corrected by
  // a census of every reachable value whenever it passes the ceiling, and
  // the bytes made by the running statement.
  std::size_t memoryCeiling_ = 0;
  std::size_t memoryEstimate_ = 0;
  std::size_t statementBytes_ = 0;
  // The lowest stack address script code may use.
  const char* stackLimit_ = nullptr;
  // Room for script code when it does not run on its own large stack.
  static constexpr std::ptrdiff_t kStackBudget = 2 << 20;
};

}  // namespace clavo::vbscript
