// Script values into and out of published properties of every kind.
#include <gtest/gtest.h>

#include <limits>

#include "ScriptFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ObjectRef.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Stream.h"
#include "clavo/scripting/SetText.h"

using namespace clavo;
using namespace clavo::scripting;
using namespace clavo::scripting::testing;
using clavo::MemoryStream;

namespace {

// Wraps a node, owned by the recorder's keyboard, in a dispatch object; `d` is what the tests put
// to and get from, as a script would.
class PropertyConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    d = ObjectToDispatch(&node);
  }
  BeepRecorder beeps;
  // On the recorder's keyboard, which frees it.
  TScriptNode& node = *new TScriptNode(&beeps.keyboard);
  ComPtr<IDispatch> d;
};

struct OrdinalCase {
  const char16_t* prop;
  Variant value;
  int64_t expected;
};

// Reads the stored value through the class's published property info, looked up by the ANSI form
// of the name, so a check sees what the property getter returns and not a field directly.
int64_t ordinalOf(const TScriptNode& n, std::u16string_view prop) {
  const model::PropInfo* p = n.classInfo().findProp(utf16ToAnsi(prop).bytes());
  return p->getOrd(n);
}

TEST_F(PropertyConversionTest, NumbersAreTruncatedAndClampedToTheType) {
  // Numbers are truncated toward zero and clamped to the type's range: 12.7 gives 12 and -12.7
  // gives -12; 5e9 into Count gives INT32_MAX; 300 into the byte Level gives 255; 70000 into the
  // word Small gives 65535. Boolean true into Count gives -1, but 5 into Visible gives 1 and -1
  // gives 0. Shade has three names, so 7 is clamped to 2.
  const OrdinalCase cases[] = {
      {u"Count", Variant(12.7), 12},
      {u"Count", Variant(-0.5), 0},
      {u"Count", Variant(-12.7), -12},
      {u"Count", Variant(u"12"), 12},
      {u"Count", Variant(5e9), INT32_MAX},
      {u"Count", Variant(true), -1},
      {u"Level", Variant(std::int32_t(300)), 255},
      {u"Level", Variant(std::int32_t(-3)), 0},
      {u"Small", Variant(std::int32_t(-5)), 0},
      {u"Small", Variant(70000.0), 65535},
      {u"Big", Variant(5e9), 4294967295LL},
      {u"Big", Variant(std::int32_t(-1)), 0},
      {u"Huge", Variant(1e10), 10000000000LL},
      {u"Letter", Variant(std::int32_t(65)), 65},
      {u"Letter", Variant(std::int32_t(1000)), 255},
      {u"Shade", Variant(std::int32_t(7)), 2},
      {u"Visible", Variant(std::int32_t(5)), 1},
      {u"Visible", Variant(std::int32_t(-1)), 0},
  };
  for (const auto& c : cases) {
    // Count is reset before every put, so a put that changed nothing would show 1 and fail its
    // case, for example the -0.5 case that expects 0.
    node.Count = 1;
    EXPECT_EQ(put(d.get(), c.prop, c.value), com::S_OK) << utf16ToUtf8(c.prop);
    EXPECT_EQ(ordinalOf(node, c.prop), c.expected) << utf16ToUtf8(c.prop);
  }
}

// NaN, both infinities and 1e300, which lies far past any 64-bit integer, raise the floating point
// error; text that is not a number and Null fail their conversion to Double. After each failure
// Count still holds 3.
TEST_F(PropertyConversionTest, ValuesWithoutAnIntegerFailAndChangeNothing) {
  node.Count = 3;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    Variant value;
    const char* message;
  } cases[] = {
      {Variant(nan), "Invalid floating point operation"},
      {Variant(inf), "Invalid floating point operation"},
      {Variant(-inf), "Invalid floating point operation"},
      {Variant(1e300), "Invalid floating point operation"},
      {Variant(u"abc"), "Could not convert variant of type (OleStr) into type (Double)"},
      {Variant::null(), "Could not convert variant of type (Null) into type (Double)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(d.get(), u"Count", com::DISPATCH_PROPERTYPUT, {c.value}), c.message);
    EXPECT_EQ(node.Count, 3);
  }
  // Fixed is published with no setter, so a put is refused with an error.
  EXPECT_EQ(errorOf(d.get(), u"Fixed", com::DISPATCH_PROPERTYPUT, {Variant(std::int32_t(1))}),
            "Property is read-only");
}

// Bounds 10, 20, 40, 30 read back as the rect {10, 20, 50, 50}: right is 10 + 40 and bottom is 20
// + 30. None of the refused puts changes that rect, while a left of -268435455 is accepted and
// stored.
TEST_F(PropertyConversionTest, GeometryPutsKeepTheRuleOfStoredValues) {
  model::TqnKBKey key(nullptr);
  key.SetBounds(10, 20, 40, 30);
  ComPtr<IDispatch> k = ObjectToDispatch(&key);
  struct Case {
    const char16_t* prop;
    Variant value;
  } refused[] = {
      {u"pLeft", Variant(std::int32_t(INT32_MAX))},
      {u"sWidth", Variant(std::int32_t(-1))},
      {u"sHeight", Variant(5e9)},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(errorOf(k.get(), c.prop, com::DISPATCH_PROPERTYPUT, {c.value}), "Invalid property value")
        << utf16ToUtf8(c.prop);
    EXPECT_EQ(key.BoundsRect(), (Rect{10, 20, 50, 50}));
  }
  EXPECT_EQ(put(k.get(), u"pLeft", Variant(std::int32_t(-268435455))), com::S_OK);
  EXPECT_EQ(key.pLeft(), -268435455);
}

// A colour with a name reads back as the name, any other as its integer; names match without
// regard to case ("CLBTNFACE"), and numeric text such as "255" is taken as the number. crHandPoint
// is -21; -5 has no name and reads as an integer. RUSSIAN_CHARSET stores 204.
TEST_F(PropertyConversionTest, IdentifierMapsNameColoursCursorsAndCharsets) {
  node.Color = model::clRed;
  EXPECT_EQ(get(d.get(), u"Color").str(), u"clRed");
  node.Color = 0x123456;
  EXPECT_EQ(get(d.get(), u"Color").i4(), 0x123456);
  put(d.get(), u"Color", Variant(u"clBlue"));
  EXPECT_EQ(node.Color, model::clBlue);
  put(d.get(), u"Color", Variant(u"CLBTNFACE"));
  EXPECT_EQ(node.Color, model::clBtnFace);
  put(d.get(), u"Color", Variant(u"255"));
  EXPECT_EQ(node.Color, 255);

  put(d.get(), u"Cursor", Variant(u"crHandPoint"));
  EXPECT_EQ(node.Cursor, -21);
  EXPECT_EQ(get(d.get(), u"Cursor").str(), u"crHandPoint");
  node.Cursor = -5;  // no name
  EXPECT_EQ(get(d.get(), u"Cursor").i4(), -5);

  ComPtr<IDispatch> font = get(d.get(), u"Font").dispatch();
  put(font.get(), u"Charset", Variant(u"RUSSIAN_CHARSET"));
  EXPECT_EQ(node.Font.Charset(), 204);
  EXPECT_EQ(get(font.get(), u"Charset").str(), u"RUSSIAN_CHARSET");
  // Integers that are no colour take no colour names.
  EXPECT_EQ(errorOf(d.get(), u"Count", com::DISPATCH_PROPERTYPUT, {Variant(u"clRed")}),
            "Could not convert variant of type (OleStr) into type (Double)");
}

// Visible reads as VT_BOOL and takes "TRUE", "true" and "False" by name without regard to case.
// "1" is no value name, so the earlier true stays.
TEST_F(PropertyConversionTest, BooleansAndEnumerationsTakeTheirNames) {
  Variant v = get(d.get(), u"Visible");
  ASSERT_EQ(v.vt(), com::VT_BOOL);
  EXPECT_EQ(v.boolVal(), com::VARIANT_FALSE);
  put(d.get(), u"Visible", Variant(u"TRUE"));
  EXPECT_TRUE(node.Visible);
  EXPECT_EQ(get(d.get(), u"Visible").boolVal(), com::VARIANT_TRUE);
  put(d.get(), u"Visible", Variant(false));
  EXPECT_FALSE(node.Visible);
  put(d.get(), u"Visible", Variant(u"true"));
  put(d.get(), u"Visible", Variant(u"1"));  // no value name: ignored
  EXPECT_TRUE(node.Visible);
  put(d.get(), u"Visible", Variant(u"False"));
  EXPECT_FALSE(node.Visible);

  // "SHDARK" stores shDark, which reads back with its own casing; the unknown name "shPurple"
  // still returns S_OK and leaves shDark in place.
  put(d.get(), u"Shade", Variant(u"SHDARK"));
  EXPECT_EQ(node.Shade, shDark);
  EXPECT_EQ(get(d.get(), u"Shade").str(), u"shDark");
  EXPECT_EQ(put(d.get(), u"Shade", Variant(u"shPurple")), com::S_OK);
  EXPECT_EQ(node.Shade, shDark);
  node.Shade = shMid;
  put(d.get(), u"Shade", Variant(true));
  EXPECT_EQ(node.Shade, shDark);  // VT_BOOL true is ordinal 1
  // None of these refusals or conversions beeps.
  EXPECT_EQ(beeps.count(), 0u);
}

// Bits are a = 1, b = 2, c = 4. A list, bracketed or not and split by commas or spaces, replaces
// the set: "[b,c]" and "b c" give 0b110, "B" gives 0b010 without regard to case. "+" adds and "-"
// removes: "+c" on 0b001 gives 0b101, "+c, -a" gives 0b100. "", "[]" and "[ ]" clear it.
TEST_F(PropertyConversionTest, SetsReadAndWriteAsText) {
  struct Case {
    uint32_t current;
    const char16_t* text;
    uint32_t expected;
  } cases[] = {
      {0b001, u"[b,c]", 0b110}, {0b001, u"+c", 0b101},   {0b001, u"+c, -a", 0b100}, {0b001, u"-a", 0},
      {0b001, u"", 0},          {0b001, u"[]", 0},       {0b001, u"[ ]", 0},        {0b001, u"b c", 0b110},
      {0b001, u"+b", 0b011},    {0b001, u" a", 0},       {0b000, u"a,", 0b001},     {0b011, u"B", 0b010},
  };
  for (const auto& c : cases) {
    node.Parts = c.current;
    EXPECT_EQ(put(d.get(), u"Parts", Variant(c.text)), com::S_OK) << utf16ToUtf8(c.text);
    EXPECT_EQ(node.Parts, c.expected) << utf16ToUtf8(c.text);
  }
  node.Parts = 0b101;
  // Sets are written as names joined by commas with no brackets; the empty set writes as "".
  EXPECT_EQ(get(d.get(), u"Parts").str(), u"a,c");
  node.Parts = 0;
  EXPECT_EQ(get(d.get(), u"Parts").str(), u"");

  node.Parts = 0b001;
  // An unknown element fails with "Enum unknown", and after both failures the set still holds
  // 0b001.
  EXPECT_EQ(errorOf(d.get(), u"Parts", com::DISPATCH_PROPERTYPUT, {Variant(u"x")}), "Enum unknown : x");
  EXPECT_EQ(errorOf(d.get(), u"Parts", com::DISPATCH_PROPERTYPUT, {Variant(u"+a-b")}), "Enum unknown : ab");
  EXPECT_EQ(node.Parts, 0b001u);
  // Only text is taken for a set; the integer 6 returns S_OK and changes nothing.
  EXPECT_EQ(put(d.get(), u"Parts", Variant(std::int32_t(6))), com::S_OK);  // not text: ignored
  EXPECT_EQ(node.Parts, 0b001u);
  EXPECT_EQ(beeps.count(), 0u);
}

// Ratio takes "2.5" and reads back as VT_R8; a 64-bit Huge also reads back as VT_R8, so
// 1234567890123 comes back as a double; Letter reads back as the integer 65.
TEST_F(PropertyConversionTest, FloatsTextAndWideText) {
  put(d.get(), u"Ratio", Variant(u"2.5"));
  EXPECT_EQ(node.Ratio, 2.5);
  Variant r = get(d.get(), u"Ratio");
  EXPECT_EQ(r.vt(), com::VT_R8);
  node.Huge = 1234567890123LL;
  r = get(d.get(), u"Huge");
  ASSERT_EQ(r.vt(), com::VT_R8);
  EXPECT_EQ(r.r8(), 1234567890123.0);
  node.Letter = 'A';
  EXPECT_EQ(get(d.get(), u"Letter").i4(), 65);

  // An integer put into Caption becomes its text "12", and Null clears it. "café" is stored as one
  // ANSI byte per character and reads back as UTF-16, while Hint keeps the Cyrillic text as UTF-16
  // unchanged.
  put(d.get(), u"Caption", Variant(std::int32_t(12)));
  EXPECT_EQ(node.Caption, "12"_ansi);
  put(d.get(), u"Caption", Variant::null());
  EXPECT_EQ(node.Caption, ""_ansi);
  put(d.get(), u"Caption", Variant(u"caf\u00e9"));
  EXPECT_EQ(node.Caption, "caf\xe9"_ansi);  // stored in the ANSI code page
  EXPECT_EQ(get(d.get(), u"Caption").str(), u"caf\u00e9");
  put(d.get(), u"Hint", Variant(u"\u041f\u0440\u0438"));
  EXPECT_EQ(node.Hint, u"\u041f\u0440\u0438");
  EXPECT_EQ(get(d.get(), u"Hint").str(), u"\u041f\u0440\u0438");
}

// Link reads as null until set; putting another node's wrapper stores that node, and getting it
// back returns the very same dispatch pointer.
TEST_F(PropertyConversionTest, ObjectPropertiesTakeProgramObjectsOnly) {
  EXPECT_TRUE(get(d.get(), u"Link").isNull());
  TScriptNode other(nullptr);
  ComPtr<IDispatch> o = ObjectToDispatch(&other);
  EXPECT_EQ(put(d.get(), u"Link", Variant(o)), com::S_OK);
  EXPECT_EQ(node.Link.get(), &other);
  Variant back = get(d.get(), u"Link");
  EXPECT_EQ(back.dispatch(), o.get());

  // No object, Nothing, and an object of another class: a beep, no change.
  size_t beepsBefore = beeps.count();
  EXPECT_EQ(put(d.get(), u"Link", Variant(std::int32_t(3))), com::S_OK);
  EXPECT_EQ(put(d.get(), u"Link", Variant(static_cast<IDispatch*>(nullptr))), com::S_OK);
  ComPtr<IDispatch> font = get(d.get(), u"Font").dispatch();
  EXPECT_EQ(put(d.get(), u"Link", Variant(font)), com::S_OK);
  EXPECT_EQ(node.Link.get(), &other);
  // An integer, a null dispatch and the font wrapper, which is not a component, are each refused
  // with one beep, and Link keeps the node it had.
  EXPECT_EQ(beeps.count(), beepsBefore + 3);

  // The font property hands out the owned font; putting another copies it.
  EXPECT_EQ(font.as<IhsObjectRef>()->GetObject(), &node.Font);
  other.Font.SetName("Arial"_ansi);
  // The font setter copies the other node's font into the owned one with Assign, so Name becomes
  // "Arial" while `node.Font` stays the same object.
  EXPECT_EQ(put(d.get(), u"Font", get(o.get(), u"Font")), com::S_OK);
  EXPECT_EQ(node.Font.Name(), "Arial"_ansi);

  // A "self" value stands for its object as well.
  Variant self;
  // The "self" member returns VT_UNKNOWN, and Link still accepts it as the other node.
  call(o.get(), u"self", {}, &self);
  ASSERT_EQ(self.vt(), com::VT_UNKNOWN);
  node.Link = nullptr;
  EXPECT_EQ(put(d.get(), u"Link", self), com::S_OK);
  EXPECT_EQ(node.Link.get(), &other);
}

// Extra holds a Variant as given: "12" stays VT_BSTR, and a wrapped object comes back as the same
// object.
TEST_F(PropertyConversionTest, VariantsKeepTheValueAsGiven) {
  EXPECT_TRUE(get(d.get(), u"Extra").isEmpty());
  put(d.get(), u"Extra", Variant(u"12"));
  ASSERT_EQ(node.Extra.vt(), com::VT_BSTR);
  EXPECT_EQ(get(d.get(), u"Extra").str(), u"12");
  TScriptNode other(nullptr);
  put(d.get(), u"Extra", Variant(ObjectToDispatch(&other)));
  EXPECT_EQ(VariantToObject(get(d.get(), u"Extra")), &other);
  node.Extra.clear();  // drop the reference before `other` goes

  // Such properties are never part of a component stream.
  node.Extra = Variant(std::int32_t(5));
  MemoryStream out;
  {
    model::TWriter writer(out);
    writer.WriteDescendent(&node);
  }
  // The writer sees no "Extra" in the written bytes, although Extra holds 5.
  EXPECT_EQ(out.bytes().find("Extra"), std::string::npos);
}

// An event reads as null; a put returns S_OK but only beeps once and leaves the handler unset.
TEST_F(PropertyConversionTest, EventsBeepOnWritesAndReadAsNull) {
  EXPECT_TRUE(get(d.get(), u"OnClick").isNull());
  EXPECT_EQ(put(d.get(), u"OnClick", Variant(u"Proc")), com::S_OK);
  EXPECT_EQ(beeps.count(), 1u);
  EXPECT_FALSE(node.OnClick);
}

// With 40 elements a set value still has only 32 bits: e35 is dropped, while e1 and e31 set bits 1
// and 31 and read back as "e1,e31".
TEST(SetText, ElementsAboveOrdinal31AreIgnored) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("e" + std::to_string(i));
  model::TypeInfo element = model::makeEnumType("TWide", names);
  model::TypeInfo set = model::makeSetType("TWides", element);
  EXPECT_EQ(SetFromText(set, 0, "e1,e35,e31"), (1u << 1) | (1u << 31));
  EXPECT_EQ(SetToText(set, (1u << 1) | (1u << 31)), "e1,e31");
}

}  // namespace
