#pragma once
// The language's built-in functions and constants, looked up by lower-case
// name. Each family (strings, conversions, math, dates, arrays, others)
// registers itself in its own file.
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "BuiltinContext.h"
#include "Errors.h"
#include "Values.h"
#include "clavo/com/Variant.h"

namespace clavo::vbscript {

// The value of an argument left out (f(a, , c)).
inline const Variant kOmittedArgument{com::ErrorCode{com::DISP_E_PARAMNOTFOUND}};

// Arguments of a built-in call, each read where it lies: a variable (the
// value it holds, also through a ByRef link), a literal, or a value the
// call computed. An argument left out, or computed as the value of one
// left out, is kOmittedArgument.
class BuiltinArgs {
 public:
  BuiltinArgs(const Variant* const* values, std::size_t count) : v_(values), n_(count) {}
  std::size_t size() const { return n_; }
  const Variant& operator[](std::size_t i) const { return *v_[i]; }
  // Present and not left out.
  bool has(std::size_t i) const { return i < n_ && v_[i] != &kOmittedArgument; }

 private:
  const Variant* const* v_;
  std::size_t n_;
};

// The arguments of one built-in call while it runs: computed values live
// here, in place, and are released when the call ends (also on errors). Up
// to eight live on the stack; more (Array) take one block of the heap.
class BuiltinArgValues {
 public:
  explicit BuiltinArgValues(std::size_t count) {
    if (count > kInline) [[unlikely]] {
      heap_.reset(new unsigned char[count * (sizeof(Variant) + sizeof(const Variant*))]);
      made_ = reinterpret_cast<Variant*>(heap_.get());
      refs_ = reinterpret_cast<const Variant**>(heap_.get() + count * sizeof(Variant));
    }
  }
  ~BuiltinArgValues() {
    for (std::size_t i = 0; i < madeCount_; ++i) made_[i].~Variant();
  }
  BuiltinArgValues(const BuiltinArgValues&) = delete;
  BuiltinArgValues& operator=(const BuiltinArgValues&) = delete;
  void refer(const Variant& v) {
    objects_ |= v.isObject();
    refs_[count_++] = &v;
  }
  void omit() { refs_[count_++] = &kOmittedArgument; }
  void keep(Variant&& v) {
    Variant* p = new (&made_[madeCount_++]) Variant(std::move(v));
    bool omitted = p->vt() == com::VT_ERROR && p->scode() == com::DISP_E_PARAMNOTFOUND;
    const Variant* value = omitted ? &kOmittedArgument : &p->deref();
    objects_ |= value->isObject();
    refs_[count_++] = value;
  }
  // The default member of an object argument is script code, which may
  // assign the variables passed while the built-in reads their values: then
  // the texts, objects and arrays they hold are kept here for the call.
  void holdIfCodeMayRun() {
    if (objects_) [[unlikely]] holdVariables();
  }
  BuiltinArgs args() const { return BuiltinArgs(refs_, count_); }

 private:
  void holdVariables() {
    std::less<const Variant*> before;
    for (std::size_t i = 0; i < count_; ++i) {
      const Variant* v = refs_[i];
      bool made = !before(v, made_) && before(v, made_ + madeCount_);
      if (!made && (v->isString() || v->isObject() || v->isArray())) refs_[i] = new (&made_[madeCount_++]) Variant(*v);
    }
  }
  static constexpr std::size_t kInline = 8;
  const Variant* inlineRefs_[kInline];
  alignas(Variant) unsigned char inlineMade_[kInline * sizeof(Variant)];
  std::unique_ptr<unsigned char[]> heap_;
  Variant* made_ = reinterpret_cast<Variant*>(inlineMade_);
  const Variant** refs_ = inlineRefs_;
  std::size_t count_ = 0, madeCount_ = 0;
  bool objects_ = false;
};

using BuiltinFn = Variant (*)(BuiltinContext& in, BuiltinArgs args);

struct Builtin {
  int minArgs = 0;
  int maxArgs = 0;
  BuiltinFn fn = nullptr;
  // Called as a statement, its result thrown away, it raises error 458
  // (the numeric conversions but CBool).
  bool valueOnly = false;
};

using BuiltinTable = std::unordered_map<std::u16string, Builtin>;
using ConstantTable = std::unordered_map<std::u16string, Variant>;

const Builtin* findBuiltin(const std::u16string& lowerName);
const Variant* findConstant(const std::u16string& lowerName);

void addStringBuiltins(BuiltinTable& table);
void addByteStringBuiltins(BuiltinTable& table);
void addConversionBuiltins(BuiltinTable& table);
void addMathBuiltins(BuiltinTable& table);
void addDateBuiltins(BuiltinTable& table);
void addArrayBuiltins(BuiltinTable& table);
void addOtherBuiltins(BuiltinTable& table);
void addConstants(ConstantTable& table);

// Shared helpers of the built-in families.
inline std::int32_t optionalLong(const BuiltinArgs& args, std::size_t i, std::int32_t fallback) {
  return args.has(i) ? toLong(args[i]) : fallback;
}
// A count or length argument: error 5 when it is negative.
std::int32_t nonNegative(const Variant& v);
// The start (1 or more) and length (-1 when left out) of Mid and MidB,
// checked in the order their errors are found: a Null length first.
struct MidRange {
  std::int32_t start, length;
};
inline MidRange midRange(const BuiltinArgs& a) {
  // A Null length is refused before anything else is looked at.
  if (a.has(2) && a[2].isNull()) raise(kInvalidUseOfNull);
  std::int32_t start = toLong(a[1]);
  if (start < 1) raise(kInvalidCall);
  return {start, a.has(2) ? nonNegative(a[2]) : -1};
}
// The arguments of InStr and InStrB: the index of the searched text (the
// text sought follows it), the start (1 or more) and the comparison.
struct SearchArgs {
  std::size_t text;
  std::int32_t start;
  bool textCompare;
};
// A compare argument given: 0 compares binary, 1 as text; any other
// number is error 5.
inline bool textCompareMode(const Variant& mode) {
  std::int32_t m = toLong(mode);
  if (m != 0 && m != 1) raise(kInvalidCall);
  return m == 1;
}
inline SearchArgs searchArgs(const BuiltinArgs& a) {
  if (a.size() < 3) return {0, 1, false};
  if (a[0].isNull()) raise(kInvalidUseOfNull);
  std::int32_t start = toLong(a[0]);
  if (start < 1) raise(kInvalidCall);
  return {1, start, a.size() == 4 && a.has(3) && textCompareMode(a[3])};
}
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
