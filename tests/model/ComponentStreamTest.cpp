/*
 * Checks that components written by writeStream come back through readStream with the same
 * property values, and that the binary form matches exact bytes: a "TPF0" signature, the class and
 * name as length-prefixed strings, each property as a name plus a one-byte value code, and zero
 * bytes that close lists. Every test re-registers the test classes in SetUp, then builds either
 * real components or raw bytes with the fixture helpers shortStr and streamWithProperty. Byte
 * checks compare hex() text so a failure shows readable bytes, and failure cases go through
 * errorOf to compare message text. Low-level tests drive TWriter and TReader directly over a
 * MemoryStream and a MemoryViewStream, closing the writer's block before its bytes are read.
 */
#include <gtest/gtest.h>

#include "StreamFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

class ComponentStream : public ::testing::Test {
 protected:
  // Registration runs before each test so that readStream can create classes such as TTestRoot and
  // TTestNode from their names in the stream.
  void SetUp() override { registerTestClasses(); }

  // Returns the message of the Exception that readStream throws, or "(no error)" when reading
  // succeeds, so an expected error that never comes shows up as a mismatched string. Only
  // Exception is caught; any other exception type passes through and fails the test.
  static std::string errorOf(const std::string& bytes) {
    try {
      readStream(bytes);
    } catch (const Exception& e) {
      return e.message();
    }
    return "(no error)";
  }
};

// Turns each byte into two uppercase hex digits with single spaces between bytes, so "TP" becomes
// "54 50" and an empty string stays empty.
std::string hex(const std::string& s) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

TEST_F(ComponentStream, Region1ExampleIsWrittenAndReadByteForByte) {
  // The length 34 is passed explicitly because the literal contains NUL bytes, which would
  // otherwise end the string early.
  const std::string expected(
      "\x54\x50\x46\x30\x0B\x54\x71\x6E\x4B\x42\x52\x65\x67\x69\x6F\x6E\x07\x52\x65\x67\x69\x6F\x6E\x31"
      "\x05\x70\x4C\x65\x66\x74\x02\x08\x00\x00",
      34);
  // The region is written with its name and pLeft set, compared with the expected bytes, and then
  // the same bytes are read back into a new object.
  TqnKBRegion region(nullptr);
  region.SetName("Region1");
  region.pLeft = 8;
  EXPECT_EQ(hex(writeStream(&region)), hex(expected));

  auto read = readStream(expected);
  auto* r = dynamic_cast<TqnKBRegion*>(read.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Name(), "Region1");
  EXPECT_EQ(r->pLeft, 8);
}

TEST_F(ComponentStream, EmptyRootIsSignatureTwoNamesAndTwoZeros) {
  TqnKBRegion region(nullptr);
  // 19 bytes: 4 for "TPF0", 1 length byte plus 11 for the class name, then three zeros, which are
  // the empty name's length byte followed by the two terminators.
  EXPECT_EQ(writeStream(&region), std::string("TPF0\x0BTqnKBRegion\x00\x00\x00", 19));
}

// Each value must be written with the shortest code that holds it. For example 127 fits one signed
// byte (code 2), 128 does not and takes code 3 with the little-endian bytes 80 00, and 4294967295
// is beyond 32 bits so it takes code 0x13 with eight bytes.
TEST_F(ComponentStream, IntegersUseTheSmallestCode) {
  struct Case {
    int64_t value;
    std::string bytes;
  } cases[] = {
      {127, std::string("\x02\x7F", 2)},
      {128, std::string("\x03\x80\x00", 3)},
      {-128, std::string("\x02\x80", 2)},
      {-129, std::string("\x03\x7F\xFF", 3)},
      {32767, std::string("\x03\xFF\x7F", 3)},
      {32768, std::string("\x04\x00\x80\x00\x00", 5)},
      {-2147483648LL, std::string("\x04\x00\x00\x00\x80", 5)},
      {4294967295LL, std::string("\x13\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 9)},
      {-4294967296LL, std::string("\x13\x00\x00\x00\x00\xFF\xFF\xFF\xFF", 9)},
  };
  for (const Case& c : cases) {
    // The writer lives in its own block so that it is destroyed before out.bytes() is compared.
    MemoryStream out;
    {
      TWriter w(out);
      w.WriteInteger(c.value);
    }
    EXPECT_EQ(hex(out.bytes()), hex(c.bytes)) << c.value;
    MemoryViewStream in(out.bytes());
    TReader r(in);
    // ReadInt64 has to accept every code used above, from the one-byte form up to the eight-byte
    // form.
    EXPECT_EQ(r.ReadInt64(), c.value);
  }
}

// The four number readers take their own code and, for a whole value, an
// integer code (Currency keeps it times 10000); any other value is passed
// over and refused, so the next value still reads.
TEST_F(ComponentStream, NumbersReadTheirOwnCodeOrAWholeValue) {
  using Reader = double (*)(TReader&);
  // These lambdas capture nothing, so each converts to the plain Reader function pointer used in
  // the case table.
  const Reader float80 = [](TReader& r) { return r.ReadFloat(); };
  const Reader single = [](TReader& r) { return double(r.ReadSingle()); };
  const Reader currency = [](TReader& r) { return double(r.ReadCurrency()); };
  const Reader date = [](TReader& r) { return r.ReadDate(); };
  struct Case {
    const char* what;
    void (*write)(TWriter&);
    Reader read;
    double expected;
  } cases[] = {
      {"float", [](TWriter& w) { w.WriteFloat(-2.5); }, float80, -2.5},
      {"float from int8", [](TWriter& w) { w.WriteInteger(-7); }, float80, -7},
      {"single", [](TWriter& w) { w.WriteSingle(0.25f); }, single, 0.25},
      {"single from int16", [](TWriter& w) { w.WriteInteger(300); }, single, 300},
      {"currency", [](TWriter& w) { w.WriteCurrency(12345); }, currency, 12345},
      {"currency from int8", [](TWriter& w) { w.WriteInteger(3); }, currency, 30000},
      {"currency from int32", [](TWriter& w) { w.WriteInteger(-70000); }, currency, -700000000},
      {"date", [](TWriter& w) { w.WriteDate(45000.5); }, date, 45000.5},
      {"date from int8", [](TWriter& w) { w.WriteInteger(2); }, date, 2},
  };
  // Each case writes its number, then a string, then the integer 5. The first read must return the
  // expected value, the second must reject the string, and the final ReadInteger proves that the
  // rejected string was still consumed. For example WriteInteger(3) read as currency gives 3 ×
  // 10000 = 30000, and -70000 gives -700000000.
  for (const Case& c : cases) {
    MemoryStream out;
    {
      TWriter w(out);
      c.write(w);
      w.WriteString(AnsiView("text"));
      w.WriteInteger(5);
    }
    MemoryViewStream in(out.bytes());
    TReader r(in);
    // Exact equality is fine here because every expected value is exactly representable as a
    // double.
    EXPECT_EQ(c.read(r), c.expected) << c.what;
    try {
      c.read(r);
      ADD_FAILURE() << c.what << ": text read as a number";
    } catch (const Exception& e) {
      EXPECT_EQ(e.message(), "Invalid property value") << c.what;
    }
    EXPECT_EQ(r.ReadInteger(), 5) << c.what;
  }
}

// The code follows the text, not the property type. For example 255 ASCII bytes get 6 and 256 get
// 12. Text holding a byte above 0x7F gets 20, or 18 when it is that single character, whether it
// is set through Caption or through the wide Hint.
TEST_F(ComponentStream, StringCodesFollowContent) {
  struct Case {
    std::string text;  // 8-bit (Windows-1252)
    bool wide;         // through the wide property
    uint8_t code;
  } cases[] = {
      {std::string(255, 'a'), false, 6},
      {std::string(256, 'a'), false, 12},
      {"caf\xE9", false, 20},
      {"\xE9", false, 18},
      {"\xE9" "a", false, 20},
      {"\xE9", true, 18},
      {"\xE9" "a", true, 20},
      {"abc", true, 6},
      {std::string(300, 'b'), true, 12},
  };
  for (const Case& c : cases) {
    TTestRoot root(nullptr);
    if (c.wide)
      root.Hint = ansiToUtf16(AnsiView(c.text));
    else
      root.Caption = AnsiString(c.text);
    std::string bytes = writeStream(&root);
    std::string name = c.wide ? "Hint" : "Caption";
    // The property name is stored as a short string, so the value code sits one length byte plus
    // the name past its start. For "Caption" that is at + 8.
    size_t at = bytes.find(shortStr(name));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(uint8_t(bytes[at + 1 + name.size()]), c.code) << c.text.size();
    auto back = readStream(bytes);
    auto* n = static_cast<TTestRoot*>(back.get());
    if (c.wide)
      EXPECT_EQ(n->Hint, ansiToUtf16(AnsiView(c.text)));
    else
      EXPECT_EQ(n->Caption.bytes(), c.text);
  }
}

// Characters that the 8-bit code page cannot represent must still round-trip through the wide Hint
// property.
TEST_F(ComponentStream, WideTextOutsideTheCodePageSurvives) {
  TTestRoot root(nullptr);
  root.Hint = u"\u0416\u4E2D";
  auto back = readStream(writeStream(&root));
  EXPECT_EQ(static_cast<TTestRoot*>(back.get())->Hint, u"\u0416\u4E2D");
}

// Values that have names are written as code 7 plus the identifier, for example -22 as "crSizeAll"
// and charset 204 as "RUSSIAN_CHARSET".
TEST_F(ComponentStream, IdentifierMapsWriteNamesAndReadThem) {
  TTestRoot root(nullptr);
  root.Color = clWindow;
  root.Cursor = -22;
  root.Font.SetCharset(204);
  std::string bytes = writeStream(&root);
  EXPECT_NE(bytes.find("\x05" "Color" "\x07\x08" "clWindow"), std::string::npos);
  EXPECT_NE(bytes.find("\x06" "Cursor" "\x07\x09" "crSizeAll"), std::string::npos);
  EXPECT_NE(bytes.find("\x0C" "Font.Charset" "\x07\x0F" "RUSSIAN_CHARSET"), std::string::npos);

  // Reading accepts any case, and numbers for named values.
  auto read = readStream(streamWithProperty("TTestRoot", "\x05" "Color" "\x07\x09" "CLBTNFACE" "\x06" "Cursor" "\x02\xFB"));
  // The upper-case "CLBTNFACE" still resolves, to 0x8000000F, and the int8 byte 0xFB gives Cursor
  // -5.
  auto* n = static_cast<TTestRoot*>(read.get());
  EXPECT_EQ(n->Color, int32_t(0x8000000F));
  EXPECT_EQ(n->Cursor, -5);

  TTestRoot unnamed(nullptr);
  // Values without a name stay numbers in the smallest code: 0x123456 becomes code 4 with bytes 56
  // 34 12 00, and -1 becomes code 2 with FF.
  unnamed.Color = 0x123456;
  unnamed.Cursor = -1;
  std::string plain = writeStream(&unnamed);
  EXPECT_NE(plain.find("\x05" "Color" "\x04\x56\x34\x12\x00"), std::string::npos);
  EXPECT_NE(plain.find("\x06" "Cursor" "\x02\xFF"), std::string::npos);
}

TEST_F(ComponentStream, DefaultsAreSkippedAndPropertiesWithoutDefaultAlwaysWritten) {
  TTestRoot root(nullptr);
  // Left and Visible keep their defaults and must be absent. Bevel.Width is set to 0 and
  // Bevel.Depth is left alone, yet both must appear with code 2 and a zero byte.
  root.Bevel.Width = 0;
  std::string bytes = writeStream(&root);
  EXPECT_EQ(bytes.find(shortStr("Left")), std::string::npos);
  EXPECT_EQ(bytes.find(shortStr("Visible")), std::string::npos);
  EXPECT_NE(bytes.find(shortStr("Bevel.Width") + std::string("\x02\x00", 2)), std::string::npos);
  EXPECT_NE(bytes.find(shortStr("Bevel.Depth") + std::string("\x02\x00", 2)), std::string::npos);
  // An empty set without default is still written; the font's Size never is.
  EXPECT_NE(bytes.find(shortStr("Font.Style") + std::string("\x0B\x00", 2)), std::string::npos);
  EXPECT_EQ(bytes.find("Font.Size"), std::string::npos);
}

// False is written as code 8 with no payload. The set is code 0x0B, then its member names as short
// strings in the order shown, then an empty name as its end.
TEST_F(ComponentStream, BooleansEnumerationsAndSets) {
  TTestRoot root(nullptr);
  root.Visible = false;
  root.Shade = shNil;
  root.Shades = (1u << shDark) | (1u << shLight);
  std::string bytes = writeStream(&root);
  EXPECT_NE(bytes.find(shortStr("Visible") + "\x08"), std::string::npos);
  EXPECT_NE(bytes.find(shortStr("Shade") + "\x0D"), std::string::npos);  // a value named nil
  EXPECT_NE(bytes.find(shortStr("Shades") + "\x0B" + shortStr("shLight") + shortStr("shDark") + std::string(1, '\0')),
            std::string::npos);
  auto back = readStream(bytes);
  auto* n = static_cast<TTestRoot*>(back.get());
  EXPECT_FALSE(n->Visible);
  EXPECT_EQ(n->Shade, shNil);
  EXPECT_EQ(n->Shades, root.Shades);

  // Unknown set members are dropped without error.
  auto read = readStream(streamWithProperty(
      "TTestRoot", shortStr("Shades") + "\x0B" + shortStr("shBright") + shortStr("shDark") + std::string(1, '\0')));
  EXPECT_EQ(static_cast<TTestRoot*>(read.get())->Shades, 1u << shDark);
}

// The float takes code 5, the value 2^40 needs the eight-byte code 0x13, and the char is written
// as a one-character string (code 6, length 1).
TEST_F(ComponentStream, FloatsInt64AndChars) {
  TTestRoot root(nullptr);
  root.Ratio = 2.5;
  root.Big = int64_t(1) << 40;
  root.Letter = 'x';
  std::string bytes = writeStream(&root);
  EXPECT_NE(bytes.find(shortStr("Ratio") + "\x05"), std::string::npos);
  EXPECT_NE(bytes.find(shortStr("Big") + "\x13"), std::string::npos);
  EXPECT_NE(bytes.find(shortStr("Letter") + "\x06\x01x"), std::string::npos);
  auto back = readStream(bytes);
  auto* n = static_cast<TTestRoot*>(back.get());
  EXPECT_DOUBLE_EQ(n->Ratio, 2.5);
  EXPECT_EQ(n->Big, int64_t(1) << 40);
  EXPECT_EQ(n->Letter, 'x');
}

// The second item has no properties set, so it appears only as its list marker 01 followed by an
// end byte 00.
TEST_F(ComponentStream, CollectionsWithAndWithoutIndexes) {
  TTestRoot root(nullptr);
  auto* a = static_cast<TTestItem*>(root.Items.Add());
  a->Code = 5;
  a->Label = "five"_ansi;
  root.Items.Add();
  std::string bytes = writeStream(&root);
  // code 14; item: list marker, properties, end; no indexes; end.
  EXPECT_NE(bytes.find(shortStr("Items") + "\x0E\x01" + shortStr("Code") + "\x02\x05" + shortStr("Label") + "\x06\x04" +
                       "five" + std::string("\x00\x01\x00\x00", 4)),
            std::string::npos);
  auto back = readStream(bytes);
  auto* n = static_cast<TTestRoot*>(back.get());
  ASSERT_EQ(n->Items.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(n->Items.Items(0))->Label, "five"_ansi);

  // Indexes are read and ignored.
  auto indexed = readStream(streamWithProperty(
      "TTestRoot", shortStr("Items") + "\x0E\x02\x03\x01" + shortStr("Code") + "\x02\x07" + std::string("\x00\x00", 2)));
  auto* m = static_cast<TTestRoot*>(indexed.get());
  ASSERT_EQ(m->Items.Count(), 1);
  EXPECT_EQ(static_cast<TTestItem*>(m->Items.Items(0))->Code, 7);
}

// An empty collection in the stream (code 0x0E then an end byte) is read into an existing root and
// must leave the two items already there.
TEST_F(ComponentStream, EmptyCollectionInTheStreamKeepsExistingItems) {
  TTestRoot root(nullptr);
  root.Items.Add();
  root.Items.Add();
  std::string bytes = streamWithProperty("TTestRoot", shortStr("Items") + std::string("\x0E\x00", 2));
  MemoryViewStream in(bytes);
  TReader r(in);
  r.ReadRootComponent(&root);
  EXPECT_EQ(root.Items.Count(), 2);
}

// Lines.Strings is a list (code 1) of string values, where the empty line is 06 00, closed by 00.
// Picture.Data is code 0x0A with a 4-byte size of 17: 8 bytes for the short string "TBitmap", 4
// for the payload length 5, and 5 for "BMxyz".
TEST_F(ComponentStream, DefinedPropertiesTextLinesAndPictures) {
  TTestRoot root(nullptr);
  root.Numbers = {1, 300};
  root.Lines.Add("first"_ansi);
  root.Lines.Add(""_ansi);
  root.Picture.SetGraphic("TBitmap", "BMxyz");
  std::string bytes = writeStream(&root);
  EXPECT_NE(bytes.find(shortStr("Lines.Strings") + "\x01\x06\x05" "first" + std::string("\x06\x00\x00", 3)),
            std::string::npos);
  EXPECT_NE(bytes.find(shortStr("Picture.Data") + std::string("\x0A\x11\x00\x00\x00", 5) + shortStr("TBitmap") +
                       std::string("\x05\x00\x00\x00", 4) + "BMxyz"),
            std::string::npos);
  auto back = readStream(bytes);
  auto* n = static_cast<TTestRoot*>(back.get());
  EXPECT_EQ(n->Numbers, (std::vector<int>{1, 300}));
  EXPECT_EQ(n->Lines.lines(), (std::vector<AnsiString>{"first"_ansi, ""_ansi}));
  EXPECT_EQ(n->Picture.GraphicClass(), "TBitmap");
  EXPECT_EQ(n->Picture.GraphicData(), "BMxyz");

  // Nothing is written for empty lines or an empty picture.
  TTestRoot empty(nullptr);
  std::string plain = writeStream(&empty);
  EXPECT_EQ(plain.find("Strings"), std::string::npos);
  EXPECT_EQ(plain.find("Data"), std::string::npos);
}

// SetDataBytes splits the bytes into a graphic class and a payload. An unknown class such as
// TJPEGImage gives an empty class and payload without an error.
TEST_F(ComponentStream, PictureDataOfEachGraphicClass) {
  struct Case {
    std::string data;
    std::string cls;
    std::string payload;
  } cases[] = {
      {shortStr("TIcon") + "ICONBYTES", "TIcon", "ICONBYTES"},
      {shortStr("TMetafile") + std::string("\x07\x00\x00\x00", 4) + "EMF", "TMetafile", "EMF"},
      {shortStr("TMetafile") + std::string("\x02\x00\x00\x00", 4), "TMetafile", ""},
      {shortStr("TBitmap") + std::string("\x00\x00\x00\x00", 4), "TBitmap", ""},
      {shortStr("TJPEGImage") + "whatever", "", ""},
  };
  for (const Case& c : cases) {
    TPicture p;
    p.SetDataBytes(c.data);
    EXPECT_EQ(p.GraphicClass(), c.cls);
    EXPECT_EQ(p.GraphicData(), c.payload);
  }
  TPicture p;
  // The declared length 0xFF exceeds the two bytes that follow, and this must throw EReadError.
  EXPECT_THROW(p.SetDataBytes(shortStr("TBitmap") + std::string("\xFF\x00\x00\x00", 4) + "BM"), EReadError);
}

// Key's parent is Panel but its owner is the root, so the stream nests Key inside Panel, while
// reading must still make the root its owner.
TEST_F(ComponentStream, ChildrenWithParentsPositionsAndLoadedOrder) {
  auto root = std::make_unique<TTestRoot>(nullptr);
  root->SetName("Root");
  auto* panel = new TTestNode(root.get());
  panel->SetName("Panel");
  auto* key = new TTestNode(root.get());
  key->SetName("Key");
  key->SetParentComponent(panel);
  auto* other = new TTestNode(root.get());
  other->SetName("Other");
  std::string bytes = writeStream(root.get());

  std::vector<std::string> log;
  // The static log pointer is set only around this read and cleared right after, so other tests
  // never write into a dead vector.
  TTestNode::loadLog = &log;
  auto back = readStream(bytes);
  TTestNode::loadLog = nullptr;
  // The root first, then each component when its reading ended (children
  // before their parent).
  EXPECT_EQ(log, (std::vector<std::string>{"Root", "Key", "Panel", "Other"}));
  // The lookup uses "panel" in lower case against the name "Panel", which shows that FindComponent
  // ignores case.
  auto* p = dynamic_cast<TTestNode*>(back->FindComponent("panel"));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->children().size(), 1u);
  EXPECT_EQ(p->children()[0]->Name(), "Key");
  EXPECT_EQ(p->children()[0]->Owner(), back.get());
  // Once loading is complete, the csLoading state must be cleared on each loaded child.
  EXPECT_FALSE(p->hasState(csLoading));
}

TEST_F(ComponentStream, ChildPositionPrefixMovesTheChild) {
  auto root = std::make_unique<TTestRoot>(nullptr);
  auto* panel = new TTestNode(root.get());
  panel->SetName("Panel");
  for (const char* n : {"A", "B"}) {
    auto* c = new TTestNode(root.get());
    c->SetName(n);
    c->SetParentComponent(panel);
  }
  std::string bytes = writeStream(root.get());
  // Give B the child-position prefix 0.
  size_t at = bytes.find(shortStr("TTestNode") + shortStr("B"));
  ASSERT_NE(at, std::string::npos);
  // The prefix is the byte F2, followed by the int8 position 0, placed before B's class name.
  // Reading it moves B to the front of Panel's children, ahead of A.
  bytes.insert(at, std::string("\xF2\x02\x00", 3));
  auto back = readStream(bytes);
  auto* p = dynamic_cast<TTestNode*>(back->FindComponent("Panel"));
  ASSERT_EQ(p->children().size(), 2u);
  EXPECT_EQ(p->children()[0]->Name(), "B");
}

TEST_F(ComponentStream, ReferenceNames) {
  TTestRoot root(nullptr);
  root.SetName("Root");
  auto* a = new TTestNode(&root);
  a->SetName("A");
  TTestRoot outsider(nullptr);
  outsider.SetName("Far");
  auto* b = new TTestNode(&outsider);
  b->SetName("B");
  TTestRoot nameless(nullptr);
  auto* c = new TTestNode(&nameless);
  c->SetName("C");
  auto* inner = new TTestNode(a);
  inner->SetName("Inner");

  MemoryStream sink;
  TWriter w(sink);
  // The reference names below are taken relative to the root just written.
  w.WriteDescendent(&root);
  EXPECT_EQ(w.referenceName(a), "A");
  // The root refers to itself as "Owner". A component of another named root is prefixed with that
  // root's name, and one whose root has no name gets ".Owner" after its own name.
  EXPECT_EQ(w.referenceName(&root), "Owner");
  EXPECT_EQ(w.referenceName(b), "Far.B");
  EXPECT_EQ(w.referenceName(inner), "A.Inner");
  EXPECT_EQ(w.referenceName(c), "C.Owner");
  // A root without a name cannot be referred to and gives an empty name.
  EXPECT_EQ(w.referenceName(&nameless), "");
}

TEST_F(ComponentStream, ReferencesResolveAfterReading) {
  auto root = std::make_unique<TTestRoot>(nullptr);
  auto* first = new TTestNode(root.get());
  first->SetName("First");
  auto* second = new TTestNode(root.get());
  second->SetName("Second");
  // First refers to Second, which is read after it, so the reference can only be resolved once the
  // whole stream has been read.
  first->Link = second;  // a forward reference
  second->Link = root.get();
  auto back = readStream(writeStream(root.get()));
  auto* f = dynamic_cast<TTestNode*>(back->FindComponent("First"));
  auto* s = dynamic_cast<TTestNode*>(back->FindComponent("Second"));
  EXPECT_EQ(f->Link.get(), s);
  EXPECT_EQ(s->Link.get(), back.get());

  // A plain name that does not resolve gives nil; a dotted one leaves the
  // property unchanged.
  TTestRoot target(nullptr);
  auto* keep = new TTestNode(&target);
  keep->SetName("Keep");
  target.Link = keep;
  // "Far.Away" names something outside this root, so it stays unresolved and Link keeps the value
  // it already had. The plain name "Missing" then clears Link to nil.
  std::string dottedBytes = streamWithProperty("TTestRoot", shortStr("Link") + "\x07" + shortStr("Far.Away"));
  MemoryViewStream dotted(dottedBytes);
  TReader(dotted).ReadRootComponent(&target);
  EXPECT_EQ(target.Link.get(), keep);
  std::string plainBytes = streamWithProperty("TTestRoot", shortStr("Link") + "\x07" + shortStr("Missing"));
  MemoryViewStream plain(plainBytes);
  TReader(plain).ReadRootComponent(&target);
  EXPECT_EQ(target.Link.get(), nullptr);
}

TEST_F(ComponentStream, EventsNeedTheFindMethodHook) {
  std::string bytes = streamWithProperty("TTestRoot", shortStr("OnClick") + "\x07" + shortStr("Key1Click"));
  // Without an OnFindMethod handler, an event name cannot be bound and reading fails on the
  // property.
  EXPECT_EQ(errorOf(bytes), "Error reading R.OnClick: Invalid property value");

  MemoryViewStream in(bytes);
  TReader r(in);
  std::string asked;
  std::string askedProp;
  // The handler receives the method name, PropName() reports which property asked for it, and
  // setting found to true lets the read continue.
  r.OnFindMethod = [&](TReader& reader, const std::string& name, bool& found) {
    asked = name;
    askedProp = reader.PropName();
    found = true;
  };
  std::unique_ptr<TComponent> root(r.ReadRootComponent(nullptr));
  EXPECT_EQ(asked, "Key1Click");
  EXPECT_EQ(askedProp, "OnClick");

  // Events are never written.
  auto* n = static_cast<TTestRoot*>(root.get());
  // Even with a handler assigned, the event property must not appear in the output.
  n->OnClick = TNotifyEvent(n, [](TObject*) {});
  EXPECT_EQ(writeStream(n).find("OnClick"), std::string::npos);
}

TEST_F(ComponentStream, ReadingIntoAnExistingRootOfAnotherClass) {
  TqnKBRegion region(nullptr);
  region.SetName("Region1");
  region.pLeft = 8;
  region.SetTag(3);
  TTestRoot root(nullptr);
  std::string bytes = writeStream(&region);
  // Drop pLeft, which TTestRoot lacks; Tag applies.
  size_t at = bytes.find(shortStr("pLeft"));
  // Removes the length byte, the five letters of "pLeft", its code and its one-byte value, since 8
  // fits in int8.
  bytes.erase(at, 1 + 5 + 2);
  MemoryViewStream in(bytes);
  // The class in the stream is TqnKBRegion, but reading into an existing TTestRoot still applies
  // the shared Name and Tag.
  TReader(in).ReadRootComponent(&root);
  EXPECT_EQ(root.Name(), "Region1");
  EXPECT_EQ(root.Tag(), 3);
}

TEST_F(ComponentStream, ReaderStopsRightAfterOneStream) {
  TqnKBRegion region(nullptr);
  // 300 does not fit in int8, so a two-byte value ends the stream. This lets the test check that
  // the end is found exactly.
  region.pLeft = 300;
  std::string one = writeStream(&region);
  // The trailing bytes after the stream must not be consumed, even though plenty are available to
  // read ahead.
  std::string big = "HEAD" + one + "TAIL" + std::string(10000, 'x');
  MemoryViewStream in(big);
  in.setPosition(4);
  {
    TReader r(in);
    std::unique_ptr<TComponent> c(r.ReadRootComponent(nullptr));
  }
  // The position is checked only after the reader's block has closed, so it must be exact once the
  // reader is gone: the 4 bytes of "HEAD" plus one stream.
  EXPECT_EQ(in.position(), int64_t(4 + one.size()));
}

// Property errors carry the component name "R" and the full property path as a prefix. Structural
// errors such as a bad name, a duplicate name compared without regard to case, an unknown class or
// a missing ancestor (flag byte F1) have no prefix. Code 0x15 is not a known value code, and code
// 4 with only one byte left runs out of data.
TEST_F(ComponentStream, ErrorTexts) {
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"TPFX", "Invalid stream format"},
      {"TP", "Invalid stream format"},
      {"TPF0" + shortStr("TNoSuchClass") + shortStr("X") + std::string(2, '\0'), "Class TNoSuchClass not found"},
      {streamWithProperty("TTestRoot", shortStr("Foo") + "\x02\x01"),
       "Error reading R.Foo: Property Foo does not exist"},
      {streamWithProperty("TTestRoot", shortStr("Nope.Width") + "\x02\x01"),
       "Error reading R.Nope.Width: Property Nope does not exist"},
      {streamWithProperty("TTestRoot", shortStr("Left.Width") + "\x02\x01"),
       "Error reading R.Left.Width: Invalid property path"},
      {streamWithProperty("TTestRoot", shortStr("Visible") + "\x02\x01"),
       "Error reading R.Visible: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Shade") + "\x07" + shortStr("shPurple")),
       "Error reading R.Shade: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Color") + "\x07" + shortStr("clNothing")),
       "Error reading R.Color: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Left") + "\x07" + shortStr("clRed")),
       "Error reading R.Left: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Letter") + "\x06\x02" "ab"),
       "Error reading R.Letter: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Shades") + "\x02\x01"),
       "Error reading R.Shades: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Font") + "\x07" + shortStr("Other")),
       "Error reading R.Font: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Bevel") + "\x0E\x00"),
       "Error reading R.Bevel: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Picture.Data") + "\x02\x01"),
       "Error reading R.Picture.Data: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Lines.Strings") + "\x06\x01" "a"),
       "Error reading R.Lines.Strings: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("ChildCount") + "\x02\x01"),
       "Error reading R.ChildCount: Property is read-only"},
      {streamWithProperty("TTestRoot", shortStr("Left") + "\x15"), "Error reading R.Left: Invalid property value"},
      {streamWithProperty("TTestRoot", shortStr("Left") + "\x04\x01"), "Error reading R.Left: Stream read error"},
      {"TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + shortStr("TTestNode") +
           shortStr("9bad") + std::string(4, '\0'),
       "'9bad' is not a valid component name"},
      {"TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + shortStr("TTestNode") +
           shortStr("A") + std::string(2, '\0') + shortStr("TTestNode") + shortStr("a") + std::string(3, '\0'),
       "A component named a already exists"},
      {"TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + shortStr("TUnknown") + shortStr("K") +
           std::string(3, '\0'),
       "Class TUnknown not found"},
      {"TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + "\xF1" + shortStr("TTestNode") +
           shortStr("Ghost") + std::string(3, '\0'),
       "Ancestor for 'Ghost' not found"},
      {"TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + shortStr("TTestNode") +
           shortStr("K") + shortStr("Foo") + "\x02\x01" + std::string(2, '\0'),
       "Error reading K.Foo: Property Foo does not exist"},
      // Control characters from the stream are shown as the text form
      // writes them, never as they are.
      {"TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + shortStr("TTestNode") +
           shortStr("K\x1b[2J\r\nX") + std::string(3, '\0'),
       "'K#27[2J#13#10X' is not a valid component name"},
      {"TPF0" + shortStr("TNo\x1b\nClass") + shortStr("X") + std::string(2, '\0'), "Class TNo#27#10Class not found"},
      {streamWithProperty("TTestRoot", shortStr("Fo\to\x7f") + "\x02\x01"),
       "Error reading R.Fo#9o#127: Property Fo#9o#127 does not exist"},
  };
  // The hex form of each case's input is added to the failure message, so a failing case can be
  // identified.
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.bytes), c.message) << hex(c.bytes);
}

TEST_F(ComponentStream, NestedPropertyErrorsRepeatThePrefix) {
  // An item whose Code is given as an identifier. The error nests the item's class and property
  // inside the outer path R.Items.
  std::string item = std::string("\x01", 1) + shortStr("Code") + "\x07" + shortStr("x") + std::string(1, '\0');
  std::string bytes = streamWithProperty("TTestRoot", shortStr("Items") + "\x0E" + item + std::string(1, '\0'));
  EXPECT_EQ(errorOf(bytes), "Error reading R.Items: Error reading TTestItem.Code: Invalid property value");
}

// Each code carries a 4-byte count of 0x7FFFFFFF but no data follows. The read must fail with a
// stream read error instead of trying to reserve about 2 GiB.
TEST_F(ComponentStream, CountsAreCheckedBeforeAllocating) {
  for (char code : {'\x0A', '\x0C', '\x12', '\x14'}) {
    std::string bytes = streamWithProperty("TTestRoot", shortStr("Caption") + code + std::string("\xFF\xFF\xFF\x7F", 4));
    EXPECT_EQ(errorOf(bytes), "Error reading R.Caption: Stream read error") << int(code);
  }
}

TEST_F(ComponentStream, NestingIsLimited) {
  // 300 nested list markers, and then 300 nested child records with empty names, must both be
  // refused as an invalid format once past the nesting limit.
  std::string deep(300, '\x01');
  std::string bytes = streamWithProperty("TTestRoot", shortStr("Foo") + deep + std::string(300, '\0'));
  EXPECT_EQ(errorOf(bytes), "Error reading R.Foo: Invalid stream format");

  std::string records = "TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0');
  for (int i = 0; i < 300; ++i) records += shortStr("TTestNode") + shortStr("") + std::string(1, '\0');
  records += std::string(301, '\0');
  EXPECT_EQ(errorOf(records), "Invalid stream format");
}

TEST_F(ComponentStream, BooleanFromAnotherTypeReadsFalseAndStaysInStep) {
  // The string "abc" read as a boolean gives false and is fully consumed, so the next byte, code
  // 9, reads as true.
  std::string bytes = std::string("\x06\x03" "abc" "\x09", 6);
  MemoryViewStream in(bytes);
  TReader r(in);
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_TRUE(r.ReadBoolean());
}

TEST_F(ComponentStream, FailedReadFreesACreatedRootAndKeepsEarlierChildren) {
  TTestRoot root(nullptr);
  // Good is complete before Bad fails on its unknown property Foo.
  std::string bytes = "TPF0" + shortStr("TTestRoot") + shortStr("R") + std::string(1, '\0') + shortStr("TTestNode") +
                      shortStr("Good") + std::string(2, '\0') + shortStr("TTestNode") + shortStr("Bad") +
                      shortStr("Foo") + "\x02\x01" + std::string(3, '\0');
  MemoryViewStream in(bytes);
  // Reading into an existing root that fails partway must keep the children already finished, must
  // not keep the one that failed, and must leave the root out of the csLoading state.
  EXPECT_THROW(TReader(in).ReadRootComponent(&root), EReadError);
  EXPECT_NE(root.FindComponent("Good"), nullptr);
  EXPECT_EQ(root.FindComponent("Bad"), nullptr);
  EXPECT_FALSE(root.hasState(csLoading));
}

}  // namespace
