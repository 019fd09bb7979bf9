/*
 * Implements RegExp and the collections its Execute returns. RegExp keeps the pattern and flags
 * and compiles them lazily, dropping the compiled program on every property put. Test, Execute and
 * Replace all search through the same matcher; Execute and Replace go through forEachMatch.
 * Execute copies the input once into a shared text that the MatchCollection, each Match and each
 * SubMatches all hold, so captures stay offsets into that one string. A capture vector holds
 * start/end pairs with the whole match as group 0, and memory is checked against the run budget
 * before the match lists grow.
 */
#include "RegExpObjects.h"

#include <algorithm>
#include <optional>

#include "../Errors.h"
#include "../RunBudget.h"
#include "../Values.h"
#include "BuiltinObject.h"
#include "RegexMatcher.h"

namespace clavo::vbscript {

using namespace com;

namespace {

using Text = std::shared_ptr<const std::u16string>;
using Captures = std::vector<std::int32_t>;  // start and end of each group, -1: no part

// Room a found match takes besides its captures (for the memory ceiling).
constexpr std::size_t kMatchBytes = 64;

// Zero-based: with count 3, indexes 0 to 2 pass and 3 raises kInvalidCall; args[0] must exist,
// which expectArgs ensures first.
std::int32_t indexArg(const std::vector<Variant>& args, std::size_t count) {
  std::int32_t i = toLong(args[0]);
  if (i < 0 || static_cast<std::size_t>(i) >= count) raise(kInvalidCall);
  return i;
}

// `from` must not be negative and `to` not below `from`.
std::u16string slice(const std::u16string& text, std::int32_t from, std::int32_t to) {
  return text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

Variant collectionEnum(std::vector<Variant> items) {
  return Variant::unknown(makeEnumVariant(std::move(items)).get());
}

class SubMatches final : public BuiltinObject {
 public:
  static constexpr Member kMembers[] = {{u"item", DISPID_VALUE}, {u"count", 1}, {u"_newenum", DISPID_NEWENUM}};
  SubMatches(BuiltinContext& cx, Text text, Captures captures)
      : BuiltinObject(cx, u"ISubMatches", kMembers), text_(std::move(text)),
        captures_(std::move(captures)) {}

  // Group 0 is not a submatch: 8 entries are 4 groups, so 3 submatches.
  std::size_t count() const { return captures_.size() / 2 - 1; }
  Variant item(std::size_t i) const {
    // Index i skips group 0, so item 0 reads entries 2 and 3.
    std::int32_t from = captures_[2 * i + 2], to = captures_[2 * i + 3];
    if (from < 0 || to < from) return Variant();  // the group took no part
    return Variant(slice(*text_, from, to));
  }

  Variant call(DISPID id, std::uint16_t flags, std::vector<Variant>& args) override {
    if (isPut(flags)) raise(kNoSuchMember);
    switch (id) {
      case DISPID_VALUE: expectArgs(args, 1, 1); return item(static_cast<std::size_t>(indexArg(args, count())));
      case 1: expectArgs(args, 0, 0); return Variant(static_cast<std::int32_t>(count()));
      case DISPID_NEWENUM: {
        std::vector<Variant> items;
        for (std::size_t i = 0; i < count(); ++i) items.push_back(item(i));
        return collectionEnum(std::move(items));
      }
      default: raise(kNoSuchMember);
    }
  }

 private:
  Text text_;
  Captures captures_;
};

class Match final : public BuiltinObject {
 public:
  static constexpr Member kMembers[] = {
      {u"value", DISPID_VALUE}, {u"firstindex", 1}, {u"length", 2}, {u"submatches", 3}};
  Match(BuiltinContext& cx, Text text, Captures captures)
      : BuiltinObject(cx, u"IMatch2", kMembers), text_(std::move(text)),
        captures_(std::move(captures)) {}

  Variant call(DISPID id, std::uint16_t flags, std::vector<Variant>& args) override {
    if (isPut(flags)) raise(kNoSuchMember);
    // A new SubMatches with its own copy of the captures is built on each access.
    if (id == 3) {
      // m.SubMatches(i): the collection's default member.
      auto subMatches = makeCom<SubMatches>(cx_, text_, captures_);
      if (!args.empty()) return subMatches->call(DISPID_VALUE, flags, args);
      return Variant(static_cast<IDispatch*>(subMatches.get()));
    }
    expectArgs(args, 0, 0);
    switch (id) {
      // A Match comes only from a successful search, so group 0 is always set.
      case DISPID_VALUE: return Variant(slice(*text_, captures_[0], captures_[1]));
      case 1: return Variant(captures_[0]);
      // The length counts UTF-16 units.
      case 2: return Variant(captures_[1] - captures_[0]);
      default: raise(kNoSuchMember);
    }
  }

 private:
  Text text_;
  Captures captures_;
};

class MatchCollection final : public BuiltinObject {
 public:
  static constexpr Member kMembers[] = {{u"item", DISPID_VALUE}, {u"count", 1}, {u"_newenum", DISPID_NEWENUM}};
  MatchCollection(BuiltinContext& cx, Text text, std::vector<Captures> found)
      : BuiltinObject(cx, u"IMatchCollection2", kMembers), text_(std::move(text)),
        found_(std::move(found)) {}

  Variant item(std::size_t i) {
    // Each call builds a new Match, so two reads of one index give two distinct objects.
    return Variant(static_cast<IDispatch*>(makeCom<Match>(cx_, text_, found_[i]).get()));
  }

  Variant call(DISPID id, std::uint16_t flags, std::vector<Variant>& args) override {
    if (isPut(flags)) raise(kNoSuchMember);
    switch (id) {
      case DISPID_VALUE: expectArgs(args, 1, 1); return item(static_cast<std::size_t>(indexArg(args, found_.size())));
      case 1: expectArgs(args, 0, 0); return Variant(static_cast<std::int32_t>(found_.size()));
      case DISPID_NEWENUM: {
        // For Each makes every match's object at once.
        const std::size_t captures = found_.empty() ? 0 : found_[0].size();
        cx_.budget.ensureRoom(found_.size() * (sizeof(Variant) + sizeof(Match) + kMatchBytes +
                                               captures * sizeof(std::int32_t)));
        std::vector<Variant> items;
        items.reserve(found_.size());
        for (std::size_t i = 0; i < found_.size(); ++i) {
          // Polls at i 0, 4096, 8192 and so on.
          if ((i & 0xFFF) == 0) cx_.budget.poll();
          items.push_back(item(i));
        }
        return collectionEnum(std::move(items));
      }
      default: raise(kNoSuchMember);
    }
  }

 private:
  Text text_;
  std::vector<Captures> found_;
};

// The ids run on from 1: kIgnoreCase is 2, and so on up to kMultiline at 7.
enum RegExpMember : DISPID { kPattern = 1, kIgnoreCase, kGlobal, kExecute, kTest, kReplace, kMultiline };

class RegExp final : public BuiltinObject {
 public:
  static constexpr Member kMembers[] = {{u"pattern", kPattern}, {u"ignorecase", kIgnoreCase},
                                        {u"global", kGlobal},   {u"execute", kExecute},
                                        {u"test", kTest},       {u"replace", kReplace},
                                        {u"multiline", kMultiline}};
  explicit RegExp(BuiltinContext& cx) : BuiltinObject(cx, u"IRegExp2", kMembers) {}

  Variant call(DISPID id, std::uint16_t flags, std::vector<Variant>& args) override {
    if (isPut(flags)) {
      expectArgs(args, 1, 1);
      const Variant& v = args[0];
      switch (id) {
        case kPattern: pattern_ = toText(v); break;
        case kIgnoreCase: ignoreCase_ = toBoolean(v); break;
        case kGlobal: global_ = toBoolean(v); break;
        case kMultiline: multiline_ = toBoolean(v); break;
        default: raise(kNoSuchMember);
      }
      // Every put drops the compiled program, Global included, even though compile does not take
      // it.
      program_.reset();
      return Variant();
    }
    switch (id) {
      case kPattern: expectArgs(args, 0, 0); return Variant(pattern_);
      case kIgnoreCase: expectArgs(args, 0, 0); return Variant(ignoreCase_);
      case kGlobal: expectArgs(args, 0, 0); return Variant(global_);
      case kMultiline: expectArgs(args, 0, 0); return Variant(multiline_);
      case kTest: {
        expectArgs(args, 1, 1);
        std::u16string text = toText(args[0]);
        Captures captures;
        // Test ignores Global and searches once from the start.
        return Variant(matcher().search(text, 0, captures));
      }
      case kExecute: expectArgs(args, 1, 1); return execute(toText(args[0]));
      case kReplace: expectArgs(args, 2, 2); return replace(toText(args[0]), replacementText(args[1]));
      default: raise(kNoSuchMember);
    }
  }

 protected:
  // These members run the matcher, so an outside caller gets them under the engine's budget
  // through Invoke.
  bool runsLong(DISPID id) const override { return id == kTest || id == kExecute || id == kReplace; }

 private:
  // The replacement as Automation converts it, a Boolean as a number
  // (True is "-1").
  static std::u16string replacementText(const Variant& v) {
    if (v.vt() == VT_BOOL) return v.boolVal() ? u"-1" : u"0";
    return toText(v);
  }
  regex::Matcher matcher() {
    // The program is compiled once per pattern and flags and reused until the next put.
    if (!program_) program_ = regex::compile(pattern_, ignoreCase_, multiline_);
    // The matcher calls this poll while it works, so the budget can stop a long search.
    return regex::Matcher(*program_, [this] { cx_.budget.poll(); });
  }

  // Calls `each` for every match from the start (only the first unless
  // Global); after an empty match the search goes on one place further.
  // Matches found at once (no backtracking to poll in) poll the budget
  // every so many.
  template <class F>
  void forEachMatch(const std::u16string& text, F each) {
    regex::Matcher m = matcher();
    Captures captures;
    std::size_t from = 0, found = 0;
    // Allowing `from` to equal the length finds an empty match at the end: "a*" on "b" matches
    // empty at 0, then at 1, and stops at 2.
    while (from <= text.size() && m.search(text, from, captures)) {
      // Polls on every 4096th match.
      if ((++found & 0xFFF) == 0) cx_.budget.poll();
      each(captures);
      if (!global_) break;
      // After an empty match the search moves one place further; otherwise it would find the same
      // empty match forever.
      from = static_cast<std::size_t>(captures[1] == captures[0] ? captures[1] + 1 : captures[1]);
    }
  }

  // The matches are checked against the ceiling on values with the copy
  // of the text they keep: their list twice while it grows, and each
  // match's captures.
  Variant execute(std::u16string input) {
    // The copy of the text is charged before it is made.
    const std::size_t textBytes = RunBudget::textBytes(input.size());
    cx_.budget.ensureRoom(textBytes);
    Text text = std::make_shared<const std::u16string>(std::move(input));
    std::vector<Captures> found;
    // `listed` is the count of capture-list slots to charge; the per-match extra uses the matches
    // found so far.
    auto roomFor = [&](std::size_t listed, std::size_t captures) {
      cx_.budget.ensureRoom(textBytes + listed * sizeof(Captures) +
                            found.size() * (kMatchBytes + captures * sizeof(std::int32_t)));
    };
    forEachMatch(*text, [&](const Captures& c) {
      if (found.size() == found.capacity()) {
        // On a full list, the capacity grows to the larger of 64 and double its size, and the
        // charge counts the old and new buffers together because both exist while it moves;
        // capacity 64 grows to 128, charging 192 slots.
        std::size_t grown = std::max<std::size_t>(64, 2 * found.capacity());
        roomFor(grown + found.capacity(), c.size());
        found.reserve(grown);
      } else if ((found.size() & 0xFFF) == 0) {
        // Between growths, a check every 4096 matches covers the captures that keep piling up.
        roomFor(found.capacity(), c.size());
      }
      found.push_back(c);
    });
    return Variant(
        static_cast<IDispatch*>(makeCom<MatchCollection>(cx_, std::move(text), std::move(found)).get()));
  }

  // $1..$99, $&, $`, $' and $$ in the replacement; a $ that starts none of
  // them is itself.
  // The result grows under the ceiling on values (RunBudget::appendText).
  void expand(std::u16string& out, const std::u16string& with, const std::u16string& text, const Captures& c) {
    // Group 0 is left out: 6 entries give 2 groups.
    std::int32_t groups = static_cast<std::int32_t>(c.size() / 2) - 1;
    auto add = [&](std::u16string_view part) { cx_.budget.appendText(out, part); };
    auto group = [&](std::int32_t g) {
      // A group that took no part adds nothing.
      if (c[2 * g] >= 0 && c[2 * g + 1] >= c[2 * g])
        add(std::u16string_view(text).substr(c[2 * g], c[2 * g + 1] - c[2 * g]));
    };
    auto digit = [&](std::size_t i) { return i < with.size() && with[i] >= u'0' && with[i] <= u'9'; };
    for (std::size_t i = 0; i < with.size(); ++i) {
      char16_t ch = with[i];
      // A `$` at the very end stays literal.
      if (ch != u'$' || i + 1 >= with.size()) {
        add({&ch, 1});
        continue;
      }
      char16_t next = with[i + 1];
      if (next == u'$') {
        add(u"$");
        ++i;
      } else if (next == u'&') {
        group(0);
        ++i;
      } else if (next == u'`') {
        // $` adds the text before the match, and $' below adds the text after it.
        add(std::u16string_view(text).substr(0, c[0]));
        ++i;
      } else if (next == u'\'') {
        add(std::u16string_view(text).substr(c[1]));
        ++i;
      } else if (digit(i + 1)) {
        std::int32_t one = next - u'0';
        // A two-digit group wins when it exists: with 3 groups, "$12" takes group 1 and leaves "2"
        // literal, while "$05" with 5 groups takes group 5 and uses three characters.
        std::int32_t two = digit(i + 2) ? one * 10 + (with[i + 2] - u'0') : 0;
        if (two >= 1 && two <= groups) {
          group(two);
          i += 2;
        } else if (one >= 1 && one <= groups) {
          group(one);
          ++i;
        } else {
          // Only the `$` is added here; the digit that follows is copied on the next pass.
          add({&ch, 1});
        }
      } else {
        add({&ch, 1});
      }
    }
  }

  Variant replace(const std::u16string& text, const std::u16string& with) {
    std::u16string out;
    std::size_t last = 0;
    forEachMatch(text, [&](const Captures& c) {
      // Copies the unmatched text between the previous match's end and this match's start.
      cx_.budget.appendText(out, std::u16string_view(text).substr(last, static_cast<std::size_t>(c[0]) - last));
      expand(out, with, text, c);
      last = static_cast<std::size_t>(c[1]);
    });
    // Adds the tail after the last match; when nothing matched, this copies the whole text.
    cx_.budget.appendText(out, std::u16string_view(text).substr(last));
    return Variant(std::move(out));
  }

  std::u16string pattern_;
  bool ignoreCase_ = false, global_ = false, multiline_ = false;
  std::optional<regex::Program> program_;
};

}  // namespace

// A new RegExp starts with an empty pattern and all three flags False.
Variant newRegExp(BuiltinContext& cx) {
  return Variant(static_cast<IDispatch*>(makeCom<RegExp>(cx).get()));
}

}  // namespace clavo::vbscript
