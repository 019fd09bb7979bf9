#include "RunBudget.h"

#include <algorithm>
#include <cstdint>

#include "LargeStack.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

void RunBudget::startCall(std::chrono::milliseconds budget, std::size_t memoryCeiling) {
  stackLimit_ = vbscript::stackLimit();
  if (!stackLimit_) {
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    stackLimit_ = reinterpret_cast<const char*>(here > kStackBudget ? here - kStackBudget : 0);
  }
  memoryCeiling_ = memoryCeiling;
  memoryEstimate_ = 0;  // the first charge past the ceiling takes a census
  // Disarmed before the flag is cleared, so that the watchdog of an earlier
  // call cannot stop this one.
  watchdog_.disarm();
  interrupt_.store(false);
  watchdog_.arm(budget, &interrupt_);
}

void RunBudget::stop() {
  ScriptFailure f;
  f.number = static_cast<std::int32_t>(E_ABORT);
  f.description = u"Script stopped: it ran longer than its time budget";
  f.source = kRuntimeSource;
  f.interrupted = true;
  throw ScriptException{std::move(f)};
}

void RunBudget::chargeArray(const std::vector<ArrayBound>& bounds) {
  std::uint64_t count = bounds.empty() ? 0 : 1;
  for (const ArrayBound& b : bounds) {
    count *= b.elements;
    if (count > SafeArray::maxElements) raise(kOutOfMemory);
  }
  charge(static_cast<std::size_t>(count) * sizeof(Variant));
}

std::size_t RunBudget::valueBytes(const Variant& root) {
  if (root.isString()) return textBytes(root.str().size());
  if (!root.isArray()) return 0;
  // Iterative: arrays may hold arrays to any depth.
  std::size_t total = 0;
  std::vector<const Variant*> pending{&root};
  while (!pending.empty()) {
    const Variant& v = *pending.back();
    pending.pop_back();
    if (v.isString()) {
      total += textBytes(v.str().size());
    } else if (v.isArray()) {
      const auto& elements = v.array().elements();
      total += elements.size() * sizeof(Variant);
      for (const Variant& e : elements)
        if (e.isString() || e.isArray()) pending.push_back(&e);
    }
  }
  return total;
}

// The estimate passed the ceiling: a census corrects it, and the error
// comes when the values really would pass it.
void RunBudget::chargePastCeiling(std::size_t bytes) {
  memoryEstimate_ = census_() + statementBytes_;
  if (memoryEstimate_ <= memoryCeiling_) return;
  memoryEstimate_ -= bytes;
  statementBytes_ -= bytes;
  raise(kOutOfMemory);
}

std::size_t RunBudget::grownBytes(const std::u16string& text, std::size_t more) {
  const std::size_t room = std::max(text.size() + more, 2 * text.capacity());
  return textBytes(room) + textBytes(text.capacity());
}

// The ceiling is checked before the longest text: a result too large for
// both is out of memory under a ceiling.
void RunBudget::reserveText(std::u16string& text, std::size_t more) {
  if (more <= text.capacity() - text.size()) return;
  ensureRoom(grownBytes(text, more));
  if (more > kMaxStringLength - std::min(text.size(), kMaxStringLength)) outOfStringSpace();
  text.reserve(std::min(std::max(text.size() + more, 2 * text.capacity()), kMaxStringLength));
}

void RunBudget::ensureRoom(std::size_t bytes) {
  poll();
  if (memoryCeiling_ == 0 || memoryEstimate_ + bytes <= memoryCeiling_) return;
  memoryEstimate_ = census_() + statementBytes_;
  if (memoryEstimate_ + bytes > memoryCeiling_) raise(kOutOfMemory);
}

}  // namespace clavo::vbscript
