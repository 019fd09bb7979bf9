/*
 * Tests the Variant conversion functions toInt32, toBool, toText and changeType, along with the
 * date helpers splitDate and dateFromParts. Tables pair an input Variant with its expected output
 * and are checked in a loop. Separate checks cover the type-mismatch, overflow and bad-type error
 * codes. Boxed, a minimal IDispatch whose default member returns 17, shows that objects convert
 * through that member.
 */
#include <gtest/gtest.h>

#include "clavo/com/Dispatch.h"
#include "clavo/com/VariantConvert.h"

using namespace clavo::com;

TEST(ChangeType, IntegersRoundHalfToEven) {
  struct Case { Variant in; std::int32_t expected; };
  // Halves go to the even neighbour: 0.5→0, 1.5→2, 2.5→2, -2.5→-2. Currency is scaled by ten
  // thousand, so 25000 is 2.5→2 and 35000 is 3.5→4. Text may carry blanks, thousands commas, an
  // exponent or the &H hex form, and &HFFFF comes out as -1. True converts to -1 and Empty to 0.
  const Case cases[] = {
      {Variant(0.5), 0},          {Variant(1.5), 2},   {Variant(2.5), 2},
      {Variant(-2.5), -2},        {Variant(2.6), 3},   {Variant(u" 12 "), 12},
      {Variant(u"2.5"), 2},       {Variant(u"&H10"), 16}, {Variant(u"&HFFFF"), -1},
      {Variant(u"1,000"), 1000},  {Variant(true), -1}, {Variant(), 0},
      {Variant(Currency{25000}), 2}, {Variant(Currency{35000}), 4}, {Variant(u"1e3"), 1000},
  };
  for (const Case& c : cases) {
    // Preset so that a conversion which leaves the output untouched cannot pass as 0.
    std::int32_t out = 123;
    EXPECT_EQ(toInt32(c.in, out), S_OK);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(ChangeType, ReportsMismatchAndOverflow) {
  std::int32_t i;
  // Null cannot become a number, unlike Empty; neither can empty text or the text "True", although
  // Boolean True converts.
  EXPECT_EQ(toInt32(Variant::null(), i), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(toInt32(Variant(u"abc"), i), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(toInt32(Variant(u""), i), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(toInt32(Variant(u"True"), i), DISP_E_TYPEMISMATCH);
  // 3e9 is above the Int32 maximum of 2147483647; 40000 is above 32767 for VT_I2, and -1 is below
  // 0 for VT_UI1.
  EXPECT_EQ(toInt32(Variant(3e9), i), DISP_E_OVERFLOW);
  Variant out;
  EXPECT_EQ(changeType(Variant(40000.0), VT_I2, out), DISP_E_OVERFLOW);
  EXPECT_EQ(changeType(Variant(-1.0), VT_UI1, out), DISP_E_OVERFLOW);
  // 99 is not a type that changeType knows.
  EXPECT_EQ(changeType(Variant(1.0), 99, out), DISP_E_BADVARTYPE);
  EXPECT_TRUE(out.isEmpty()) << "failed conversions leave the output alone";
}

TEST(ChangeType, TextOfValues) {
  struct Case { Variant in; const char16_t* expected; };
  // Doubles print with up to 15 significant digits, so 1/3 is cut to 0.333333333333333; large and
  // small values switch to E notation, as 1E+15 and 1E-05 show. A Date's whole part picks the day
  // and its fraction the time: .75 is 18 hours, 6:00:00 PM, and a value whose whole part is 0
  // prints the time alone.
  const Case cases[] = {
      {Variant(true), u"True"},       {Variant(false), u"False"},
      {Variant(0.1), u"0.1"},         {Variant(1.0 / 3), u"0.333333333333333"},
      {Variant(1e15), u"1E+15"},      {Variant(123456789012345.0), u"123456789012345"},
      {Variant(0.00001), u"1E-05"},   {Variant(-2.5), u"-2.5"},
      {Variant(std::int32_t(-7)), u"-7"}, {Variant(), u""},
      {Variant(Currency{15000}), u"1.5"}, {Variant(1.5f), u"1.5"},
      {Variant(Date{46370.0}), u"12/14/2026"},
      {Variant(Date{46370.0 + 0.75}), u"12/14/2026 6:00:00 PM"},
      {Variant(Date{0.5}), u"12:00:00 PM"},
  };
  for (const Case& c : cases) {
    std::u16string s;
    EXPECT_EQ(toText(c.in, s), S_OK);
    EXPECT_EQ(s, c.expected);
  }
  std::u16string s;
  // Null has no text and is a type mismatch rather than an empty string.
  EXPECT_EQ(toText(Variant::null(), s), DISP_E_TYPEMISMATCH);
}

TEST(ChangeType, BooleansAndDates) {
  bool b = false;
  // Text is matched regardless of case ("true") or read as a number ("0" is False); other words
  // are rejected.
  EXPECT_EQ(toBool(Variant(u"true"), b), S_OK);
  EXPECT_TRUE(b);
  EXPECT_EQ(toBool(Variant(u"0"), b), S_OK);
  EXPECT_FALSE(b);
  EXPECT_EQ(toBool(Variant(u"yes"), b), DISP_E_TYPEMISMATCH);
  Variant d;
  ASSERT_EQ(changeType(Variant(u"12/14/2026 6:52:25 AM"), VT_DATE, d), S_OK);
  DateParts p = splitDate(d.date().value);
  EXPECT_EQ(p.year, 2026);
  EXPECT_EQ(p.month, 12);
  EXPECT_EQ(p.day, 14);
  EXPECT_EQ(p.hour, 6);
  EXPECT_EQ(p.minute, 52);
  EXPECT_EQ(p.second, 25);
  // Monday is 2, so the week counts from Sunday as 1.
  EXPECT_EQ(p.dayOfWeek, 2);  // a Monday
  ASSERT_EQ(changeType(Variant(u"2000-02-29"), VT_DATE, d), S_OK);
  // The parsed text has no time part, so the serial is a whole number of days.
  EXPECT_EQ(d.date().value, 36585.0);
  // 2001 is not a leap year, so day 29 of the second month does not exist.
  EXPECT_EQ(changeType(Variant(u"2001-02-29"), VT_DATE, d), DISP_E_TYPEMISMATCH);
  // Month 14 is two months past the end of the year.
  EXPECT_EQ(dateFromParts(2000, 14, 1), dateFromParts(2001, 2, 1)) << "months roll over";
  // The base day has serial zero.
  EXPECT_EQ(dateFromParts(1899, 12, 30), 0.0);
}

namespace {
// An object whose default member is a number.
class Boxed : public ComObject<IDispatch> {
 public:
  HRESULT GetTypeInfoCount(std::uint32_t* n) override { *n = 0; return S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const*, std::uint32_t, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, const Guid&, LCID, std::uint16_t, DispParams*, Variant* r, ExcepInfo*,
                 std::uint32_t*) override {
    // Only DISPID_VALUE, the default member, answers, and GetIDsOfNames resolves no names, so a
    // conversion can reach the number only through that member.
    if (id != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
    if (r) *r = Variant(std::int32_t(17));
    return S_OK;
  }
};
}  // namespace

TEST(ChangeType, ObjectsConvertThroughTheirDefaultMember) {
  auto box = makeCom<Boxed>();
  std::u16string s;
  EXPECT_EQ(toText(Variant(static_cast<IDispatch*>(box.get())), s), S_OK);
  EXPECT_EQ(s, u"17");
  std::int32_t i;
  // A Variant holding a null IDispatch has no default member to ask, so it is a type mismatch.
  EXPECT_EQ(toInt32(Variant(static_cast<IDispatch*>(nullptr)), i), DISP_E_TYPEMISMATCH);
}
