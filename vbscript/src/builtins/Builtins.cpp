/*
 * Builds the built-in function and constant tables once, on first lookup, from each family's
 * registration function, and answers lookups by lower-case name with a pointer into the table or
 * null. Also holds helpers the families share: a count check and a one-dimensional array builder.
 */
#include "Builtins.h"

#include "Errors.h"
#include "Values.h"

namespace clavo::vbscript {

using namespace com;

namespace {

const BuiltinTable& builtins() {
  // A function-local static is initialised once, thread-safely under C++11, so every lookup after
  // the first sees the full table.
  static const BuiltinTable table = [] {
    BuiltinTable t;
    addStringBuiltins(t);
    addByteStringBuiltins(t);
    addConversionBuiltins(t);
    addMathBuiltins(t);
    addDateBuiltins(t);
    addArrayBuiltins(t);
    addOtherBuiltins(t);
    return t;
  }();
  return table;
}

const ConstantTable& constants() {
  static const ConstantTable table = [] {
    ConstantTable t;
    addConstants(t);
    return t;
  }();
  return table;
}

}  // namespace

const Builtin* findBuiltin(const std::u16string& lowerName) {
  const BuiltinTable& t = builtins();
  auto it = t.find(lowerName);
  // The pointer stays valid for the process, since the const table is never changed after it is
  // built.
  return it == t.end() ? nullptr : &it->second;
}

const Variant* findConstant(const std::u16string& lowerName) {
  const ConstantTable& t = constants();
  auto it = t.find(lowerName);
  return it == t.end() ? nullptr : &it->second;
}

std::int32_t nonNegative(const Variant& v) {
  // toLong rounds first, so -0.4 becomes 0 and passes, while -0.6 becomes -1 and raises error 5.
  std::int32_t n = toLong(v);
  if (n < 0) raise(kInvalidCall);
  return n;
}

Variant makeArray(std::vector<Variant> items) {
  // One dimension with lower bound 0: three items give indices 0 to 2.
  SafeArray a({{static_cast<std::uint32_t>(items.size()), 0}});
  for (std::size_t i = 0; i < items.size(); ++i) a.elements()[i] = std::move(items[i]);
  return Variant(std::move(a));
}

void addConstants(ConstantTable& t) {
  // Integer constants are 16-bit Variants; every value in the ints table fits, the largest being
  // 8192.
  auto i2 = [](int v) { return Variant(static_cast<std::int16_t>(v)); };
  auto i4 = [](std::int32_t v) { return Variant(v); };
  auto s = [](const char16_t* v) { return Variant(std::u16string(v)); };
  t[u"vbcrlf"] = s(u"\r\n");
  t[u"vbnewline"] = s(u"\r\n");
  t[u"vbcr"] = s(u"\r");
  t[u"vblf"] = s(u"\n");
  t[u"vbtab"] = s(u"\t");
  t[u"vbback"] = s(u"\b");
  t[u"vbformfeed"] = s(u"\f");
  t[u"vbverticaltab"] = s(u"\v");
  // The count-and-char constructor gives a one-unit text holding a zero unit; building it from the
  // literal would stop at the zero and give an empty text.
  t[u"vbnullchar"] = Variant(std::u16string(1, u'\0'));
  t[u"vbnullstring"] = s(u"");
  t[u"vbtrue"] = i2(-1);
  t[u"vbfalse"] = i2(0);
  t[u"vbusedefault"] = i2(-2);
  // Beyond the Integer range, so it is a Long.
  t[u"vbobjecterror"] = i4(-2147221504);
  // MsgBox buttons, icons, defaults, modality and answers.
  const std::pair<const char16_t*, int> ints[] = {
      {u"vbokonly", 0}, {u"vbokcancel", 1}, {u"vbabortretryignore", 2}, {u"vbyesnocancel", 3},
      {u"vbyesno", 4}, {u"vbretrycancel", 5}, {u"vbcritical", 16}, {u"vbquestion", 32},
      {u"vbexclamation", 48}, {u"vbinformation", 64}, {u"vbdefaultbutton1", 0},
      {u"vbdefaultbutton2", 256}, {u"vbdefaultbutton3", 512}, {u"vbdefaultbutton4", 768},
      {u"vbapplicationmodal", 0}, {u"vbsystemmodal", 4096}, {u"vbok", 1}, {u"vbcancel", 2},
      {u"vbabort", 3}, {u"vbretry", 4}, {u"vbignore", 5}, {u"vbyes", 6}, {u"vbno", 7},
      {u"vbbinarycompare", 0}, {u"vbtextcompare", 1}, {u"vbusesystemdayofweek", 0},
      {u"vbsunday", 1}, {u"vbmonday", 2}, {u"vbtuesday", 3}, {u"vbwednesday", 4},
      {u"vbthursday", 5}, {u"vbfriday", 6}, {u"vbsaturday", 7}, {u"vbusesystem", 0},
      {u"vbfirstjan1", 1}, {u"vbfirstfourdays", 2}, {u"vbfirstfullweek", 3},
      {u"vbgeneraldate", 0}, {u"vblongdate", 1}, {u"vbshortdate", 2}, {u"vblongtime", 3},
      {u"vbshorttime", 4}, {u"vbempty", 0}, {u"vbnull", 1}, {u"vbinteger", 2}, {u"vblong", 3},
      {u"vbsingle", 4}, {u"vbdouble", 5}, {u"vbcurrency", 6}, {u"vbdate", 7}, {u"vbstring", 8},
      {u"vbobject", 9}, {u"vberror", 10}, {u"vbboolean", 11}, {u"vbvariant", 12},
      {u"vbdataobject", 13}, {u"vbdecimal", 14}, {u"vbbyte", 17}, {u"vbarray", 8192}, {u"vbdatabasecompare", 2}};
  for (const auto& [name, value] : ints) t[name] = i2(value);
  // The MsgBox options of window behaviour, and the colours.
  const std::pair<const char16_t*, std::int32_t> longs[] = {
      {u"vbmsgboxhelpbutton", 16384}, {u"vbmsgboxsetforeground", 65536}, {u"vbmsgboxright", 524288},
      {u"vbmsgboxrtlreading", 1048576},
      {u"vbblack", 0x000000}, {u"vbred", 0x0000FF}, {u"vbgreen", 0x00FF00}, {u"vbyellow", 0x00FFFF},
      {u"vbblue", 0xFF0000}, {u"vbmagenta", 0xFF00FF}, {u"vbcyan", 0xFFFF00}, {u"vbwhite", 0xFFFFFF}};
  // Stored as Longs because values such as 65536 and 0xFFFFFF exceed 32767.
  for (const auto& [name, value] : longs) t[name] = i4(value);
}

}  // namespace clavo::vbscript
