/*
 * Checks conversion of component streams between the binary form and the indented text form with
 * ObjectBinaryToText and ObjectTextToBinary. Helpers build each side by hand: bytes and
 * propertyStream assemble binary records, writeStream drives a TWriter, propertyText gives the
 * expected text, and messageOf captures an Exception's message. Most tests convert in both
 * directions and compare exactly. They pin which value code and integer width each spelling
 * produces, where long strings, binary data and sets wrap, how headers encode flags and positions,
 * the nesting limit, extended-precision rounding, and the wording of errors with or without a line
 * number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "clavo/model/stream/Filer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;

namespace {

std::string toText(const std::string& binary) {
  MemoryStream in(binary), out;
  ObjectBinaryToText(in, out);
  return out.bytes();
}

std::string toBinary(const std::string& text) {
  MemoryStream in(text), out;
  ObjectTextToBinary(in, out);
  return out.bytes();
}

// Each int is cast to char, so values up to 0xFF give raw bytes.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list) s += char(b);
  return s;
}

// A stream built with the writer's single-value calls.
std::string writeStream(const std::function<void(TWriter&)>& body) {
  // Writes only the signature and leaves the rest to the body; the tests' bodies write class, name
  // and property, one value, then two list ends. The writer's block ends before the bytes are
  // taken.
  MemoryStream m;
  {
    TWriter w(m);
    w.WriteSignature();
    body(w);
  }
  return m.bytes();
}

// Root "A: B" holding the single property P with the given value bytes.
std::string propertyStream(const std::string& value) {
  // Each of B, A and P carries a one-byte length, and the trailing zeros end the property list and
  // the child list.
  return "TPF0" + bytes({1, 'B', 1, 'A', 1, 'P'}) + value + bytes({0, 0});
}

// Uses a two-space indent and CRLF line ends, as the text writer emits them.
std::string propertyText(const std::string& value) { return "object A: B\r\n  P = " + value + "\r\nend\r\n"; }

// Only clavo Exceptions are caught, so any other exception still fails the test; the sentinel
// makes a missing failure show in EXPECT_EQ's output.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.message();
  }
  return "(no failure)";
}

// The 34-byte binary form of kRegion1Text; Region1ConvertsBothWays checks the pair in both
// directions.
const std::string kRegion1 = bytes({0x54, 0x50, 0x46, 0x30, 0x0B, 0x54, 0x71, 0x6E, 0x4B, 0x42, 0x52, 0x65,
                                    0x67, 0x69, 0x6F, 0x6E, 0x07, 0x52, 0x65, 0x67, 0x69, 0x6F, 0x6E, 0x31,
                                    0x05, 0x70, 0x4C, 0x65, 0x66, 0x74, 0x02, 0x08, 0x00, 0x00});
const std::string kRegion1Text = "object Region1: TqnKBRegion\r\n  pLeft = 8\r\nend\r\n";

}  // namespace

TEST(TextForm, Region1ConvertsBothWays) {
  EXPECT_EQ(toText(kRegion1), kRegion1Text);
  EXPECT_EQ(toBinary(kRegion1Text), kRegion1);
}

TEST(TextForm, BinaryToTextConsumesExactlyOneStream) {
  // Bytes after the root are left unread, so the input position must stop exactly at the end of
  // kRegion1.
  MemoryStream in(kRegion1 + "trailing bytes"), out;
  ObjectBinaryToText(in, out);
  EXPECT_EQ(in.position(), int64_t(kRegion1.size()));
  EXPECT_EQ(out.bytes(), kRegion1Text);
}

// Values that convert exactly both ways: text <-> value bytes.
TEST(TextForm, ValuesConvertBothWays) {
  uint8_t ext[10];
  doubleToExtended(1.5, ext);
  // Value code 5 followed by the ten bytes of the 80-bit extended value of 1.5.
  std::string extended = bytes({5}) + std::string(reinterpret_cast<char*>(ext), 10);
  float single = 1.5f;
  double date = 2.25;
  int64_t currency = 12345;
  // Integers take the smallest signed width that holds them: 127 and -128 take one byte, 128 and
  // -129 two, 32768 four, and 2147483648 eight. Inside quoted text, quotes and control characters
  // are written as #codes. In a collection, an item index is written as an ordinary integer value
  // before that item's list. The text side of each case is the writer's own spelling, so the loop
  // can require both directions.
  struct Case {
    std::string text;
    std::string value;
  } cases[] = {
      {"127", bytes({2, 0x7F})},
      {"128", bytes({3, 0x80, 0})},
      {"-128", bytes({2, 0x80})},
      {"-129", bytes({3, 0x7F, 0xFF})},
      {"32767", bytes({3, 0xFF, 0x7F})},
      {"32768", bytes({4, 0, 0x80, 0, 0})},
      {"-2147483648", bytes({4, 0, 0, 0, 0x80})},
      {"2147483648", bytes({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
      {"-9223372036854775808", bytes({19, 0, 0, 0, 0, 0, 0, 0, 0x80})},
      {"'abc'", bytes({6, 3, 'a', 'b', 'c'})},
      {"'It'#39's'", bytes({6, 4, 'I', 't', '\'', 's'})},
      {"'a'#13#10'b'", bytes({6, 4, 'a', 13, 10, 'b'})},
      {"''", bytes({18, 0, 0, 0, 0})},
      {"#233", bytes({18, 1, 0, 0, 0, 0xE9, 0})},
      {"#233'a'", bytes({20, 3, 0, 0, 0, 0xC3, 0xA9, 'a'})},
      {"#1078#1080", bytes({18, 2, 0, 0, 0, 0x36, 0x04, 0x38, 0x04})},
      {"Owner.Key1", bytes({7, 10}) + "Owner.Key1"},
      {"clBtnFace", bytes({7, 9}) + "clBtnFace"},
      {"False", bytes({8})},
      {"True", bytes({9})},
      {"nil", bytes({13})},
      {"Null", bytes({0})},
      {"1.5", extended},
      {"1.5s", bytes({15}) + std::string(reinterpret_cast<char*>(&single), 4)},
      {"2.25d", bytes({17}) + std::string(reinterpret_cast<char*>(&date), 8)},
      {"12345c", bytes({16}) + std::string(reinterpret_cast<char*>(&currency), 8)},
      {"[]", bytes({11, 0})},
      {"[fsBold, fsItalic]", bytes({11, 6, 'f', 's', 'B', 'o', 'l', 'd', 8, 'f', 's', 'I', 't', 'a', 'l', 'i', 'c', 0})},
      {"[1, 2]", bytes({11, 1, '1', 1, '2', 0})},
      {"{}", bytes({10, 0, 0, 0, 0})},
      {"{00FF7A}", bytes({10, 3, 0, 0, 0, 0x00, 0xFF, 0x7A})},
      {"()", bytes({1, 0})},
      {"(\r\n    'a'\r\n    1)", bytes({1, 6, 1, 'a', 2, 1, 0})},
      {"<>", bytes({14, 0})},
      {"<\r\n    item\r\n      X = 1\r\n    end\r\n    item [3]\r\n    end>",
       bytes({14, 1, 1, 'X', 2, 1, 0, 2, 3, 1, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toBinary(propertyText(c.text)), propertyStream(c.value));
    EXPECT_EQ(toText(propertyStream(c.value)), propertyText(c.text));
  }
}

// Text the writer never produces, and binary values whose text reads back
// under another code.
TEST(TextForm, OtherSpellingsAndCodes) {
  // These spellings are ones only the reader accepts: $ hex, doubled quotes, + joins, upper-case
  // keywords, binary split over lines and sets without spaces. Hex still gets the smallest fitting
  // width: $FFFFFFFF is 4294967295 and needs eight bytes.
  struct ToBinary {
    std::string text;
    std::string value;
  } toBin[] = {
      {"$FFFFFFFF", bytes({19, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
      {"$7F", bytes({2, 0x7F})},
      {"'It''s'", bytes({6, 4, 'I', 't', '\'', 's'})},
      {"'ab' + 'cd'", bytes({6, 4, 'a', 'b', 'c', 'd'})},
      {"'\xE9'", bytes({18, 1, 0, 0, 0, 0xE9, 0})},            // 8-bit é alone
      {"'\xE9' + 'a'", bytes({20, 3, 0, 0, 0, 0xC3, 0xA9, 'a'})},
      {"TRUE", bytes({9})},
      {"NULL", bytes({0})},
      {"{ 01\r\n   02 }", bytes({10, 2, 0, 0, 0, 1, 2})},
      {"[a,b]", bytes({11, 1, 'a', 1, 'b', 0})},
      {"1.5C", bytes({16, 2, 0, 0, 0, 0, 0, 0, 0})},  // 1.5 / 10000 stored times 10000, rounded
  };
  for (const auto& c : toBin) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toBinary(propertyText(c.text)), propertyStream(c.value));
  }
  // These are codes the writer would not choose, and each text here reads back under another code;
  // for example, the eight-byte 5 returns as one byte. A 0x7F character stays inside the quotes,
  // while the quote itself becomes #39.
  struct ToText {
    std::string value;
    std::string text;
  } toTxt[] = {
      {bytes({12, 3, 0, 0, 0, 'a', 'b', 'c'}), "'abc'"},
      {bytes({6, 2, 'a', 0xE9}), "'a\xE9'"},  // 8-bit text keeps its bytes
      {bytes({19, 5, 0, 0, 0, 0, 0, 0, 0}), "5"},
      {bytes({20, 2, 0, 0, 0, 0xC3, 0xA9}), "#233"},
      {bytes({18, 2, 0, 0, 0, 0x7F, 0, 0x27, 0}), "'\x7F'#39"},
  };
  for (const auto& c : toTxt) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toText(propertyStream(c.value)), propertyText(c.text));
  }
}

// Up to 64 characters stay on the property line. Longer strings start on a new line, four spaces
// in, as 64-character pieces joined by " +".
TEST(TextForm, LongStringsStartOnTheirOwnLineAndBreakAfter64Characters) {
  std::string a64(64, 'a');
  struct Case {
    std::u16string value;
    std::string text;
  } cases[] = {
      {std::u16string(64, u'a'), "'" + a64 + "'"},
      {std::u16string(65, u'a'), "\r\n    '" + a64 + "' +\r\n    'a'"},
      {std::u16string(128, u'a'), "\r\n    '" + a64 + "' +\r\n    '" + a64 + "'"},
      // 256 ASCII characters make a long string (code 12).
      {std::u16string(256, u'a'),
       "\r\n    '" + a64 + "' +\r\n    '" + a64 + "' +\r\n    '" + a64 + "' +\r\n    '" + a64 + "'"},
      // #codes count one character each.
      {std::u16string(63, u'a') + u"\r" + u"b", "\r\n    '" + std::string(63, 'a') + "'#13 +\r\n    'b'"},
      {u"\u00e9" + std::u16string(64, u'a'), "\r\n    #233'" + std::string(63, 'a') + "' +\r\n    'a'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string stream = writeStream([&](TWriter& w) {
      w.WriteStr("B");
      w.WriteStr("A");
      w.WriteStr("P");
      w.WriteWideString(c.value);
      w.WriteListEnd();
      w.WriteListEnd();
    });
    std::string text = propertyText(c.text);
    // Byte 10 is the value code: 4 signature bytes plus three names of 2 bytes each. It must be 12
    // for 256 characters, 20 when the text starts with é, and 6 otherwise.
    EXPECT_EQ(uint8_t(stream[10]), c.value.size() == 256 ? 12 : c.value[0] == u'\u00e9' ? 20 : 6);
    EXPECT_EQ(toText(stream), text);
    EXPECT_EQ(toBinary(text), stream);
  }
}

// Each data byte equals its index, so hex(from, n) gives the expected upper-case digits. Below 32
// bytes the value stays inline. From 32 bytes it starts on its own line, with 32 bytes per line
// and the brace right after the last digits.
TEST(TextForm, BinaryValuesOf32BytesOrMoreGoOnTheirOwnLines) {
  auto hex = [](size_t from, size_t n) {
    std::string s;
    for (size_t i = from; i < from + n; ++i) {
      char b[3];
      snprintf(b, sizeof b, "%02X", unsigned(i));
      s += b;
    }
    return s;
  };
  struct Case {
    size_t n;
    std::string text;
  } cases[] = {
      {0, "{}"},
      {31, "{" + hex(0, 31) + "}"},
      {32, "{\r\n    " + hex(0, 32) + "}"},
      {33, "{\r\n    " + hex(0, 32) + "\r\n    " + hex(32, 1) + "}"},
      {64, "{\r\n    " + hex(0, 32) + "\r\n    " + hex(32, 32) + "}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    std::string data;
    for (size_t i = 0; i < c.n; ++i) data += char(i);
    std::string stream = writeStream([&](TWriter& w) {
      w.WriteStr("B");
      w.WriteStr("A");
      w.WriteStr("P");
      w.WriteBinary(data.data(), data.size());
      w.WriteListEnd();
      w.WriteListEnd();
    });
    EXPECT_EQ(toText(stream), propertyText(c.text));
    EXPECT_EQ(toBinary(propertyText(c.text)), stream);
  }
}

// In these cases a flagged header starts with 0xF0 plus 1 for inherited, 2 for a position and 4
// for inline, so inherited with a position is 0xF3. The position follows as an integer value:
// [300] is 0x012C, written 3, 0x2C, 1. A missing name is a single zero byte.
TEST(TextForm, HeadersCarryNameFlagsAndPosition) {
  struct Case {
    std::string header;
    std::string record;  // prefix, class name and name
  } cases[] = {
      {"object TButton", bytes({7}) + "TButton" + bytes({0})},
      {"object B1: TButton", bytes({7}) + "TButton" + bytes({2}) + "B1"},
      {"inherited B1: TButton", bytes({0xF1, 7}) + "TButton" + bytes({2}) + "B1"},
      {"inline B1: TButton", bytes({0xF4, 7}) + "TButton" + bytes({2}) + "B1"},
      {"object B1: TButton [2]", bytes({0xF2, 2, 2, 7}) + "TButton" + bytes({2}) + "B1"},
      {"inherited B1: TButton [300]", bytes({0xF3, 3, 0x2C, 1, 7}) + "TButton" + bytes({2}) + "B1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    std::string text = "object Root: TRoot\r\n  " + c.header + "\r\n  end\r\nend\r\n";
    // The root has no properties, hence its single zero. The three closing zeros end the child's
    // properties, the child's children and the root's children.
    std::string binary = "TPF0" + bytes({5}) + "TRoot" + bytes({4}) + "Root" + bytes({0}) + c.record +
                         bytes({0, 0, 0});
    EXPECT_EQ(toBinary(text), binary);
    EXPECT_EQ(toText(binary), text);
  }
  // [-1] is no position; keywords match in any case.
  EXPECT_EQ(toBinary("OBJECT A: B [-1]\r\nEND"), "TPF0" + bytes({1, 'B', 1, 'A', 0, 0}));
}

TEST(TextForm, NestedTextRoundTripsExactly) {
  const std::string text =
      "object Keyboard1: TqnKBKeyboard\r\n"
      "  Color = clBtnFace\r\n"
      "  Font.Name = 'Arial'\r\n"
      "  Font.Style = [fsBold]\r\n"
      "  KeyboardScript.Strings = (\r\n"
      "    'Sub Main'\r\n"
      "    '  x = '#39'a'#39\r\n"
      "    (\r\n"
      "      -1\r\n"
      "      65536)\r\n"
      "    'End Sub')\r\n"
      "  States = <\r\n"
      "    item\r\n"
      "      Caption = #1044#1072\r\n"
      "      Inner = <\r\n"
      "        item [0]\r\n"
      "          V = 2.5E-7d\r\n"
      "        end>\r\n"
      "    end>\r\n"
      "  object Key1: TqnKBKey\r\n"
      "    Background.Data = {0754426974\r\n"
      "      }\r\n"
      "    object Label1: TqnKBLabel\r\n"
      "      OnClick = nil\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  std::string binary = toBinary(text);
  std::string back = toText(binary);
  // The one spot not in writer form: a short binary value split over lines.
  std::string expected = text;
  // The input spreads five bytes over two lines; since the value is under 32 bytes, it comes back
  // on one line.
  const std::string split = "{0754426974\r\n      }";
  expected.replace(expected.find(split), split.size(), "{0754426974}");
  EXPECT_EQ(back, expected);
  EXPECT_EQ(toBinary(back), binary);
}

// Streams whose plain text would not read back as written.
TEST(TextForm, UnusualStreamsStillReadBack) {
  // A class name of 240 bytes or more needs a prefix, else its length byte
  // would read as one.
  std::string longClass(245, 'C');
  std::string text = "object " + longClass + "\r\nend\r\n";
  // The object has no name, so the three zeros are the empty name, the end of the property list
  // and the end of the child list.
  std::string binary = "TPF0" + bytes({0xF0, 245}) + longClass + bytes({0, 0, 0});
  EXPECT_EQ(toBinary(text), binary);
  EXPECT_EQ(toText(binary), text);

  // Sets too long for one line wrap between elements.
  std::string set = bytes({11});
  // Twenty 250-character elements would make one line of over five thousand bytes. The writer must
  // break after commas to keep every line within 4095 bytes, the most the parser accepts.
  for (int i = 0; i < 20; ++i) set += char(250) + std::string(250, char('a' + i));
  set += char(0);
  std::string setStream = propertyStream(set);
  std::string setText = toText(setStream);
  EXPECT_NE(setText.find(",\r\n    "), std::string::npos);
  size_t longest = 0;
  for (size_t at = 0, lf; (lf = setText.find('\n', at)) != std::string::npos; at = lf + 1)
    longest = std::max(longest, lf - at);
  EXPECT_LE(longest, 4095u);
  EXPECT_EQ(toBinary(setText), setStream);
}

TEST(TextForm, IdentifiersTheTextCannotSpellAreWrittenAsTextAndDroppedSetElements) {
  // An identifier that is no name, or one the text would read as another
  // value, is written quoted (the reader takes text for an identifier); a
  // set element that is no name belongs to no set, and is left out.
  struct Case {
    std::string value;
    std::string text;
  };
  // A dotted name like a.b_1 is a valid identifier, so it stays unquoted.
  const Case cases[] = {
      {bytes({7, 0}), "''"},
      {bytes({7, 2, 'a', '-'}), "'a-'"},
      {bytes({7, 4, 'N', 'U', 'L', 'L'}), "'NULL'"},
      {bytes({7, 3, 'n', 'i', 'l'}), "'nil'"},
      {bytes({7, 4, 'T', 'r', 'u', 'e'}), "'True'"},
      {bytes({7, 5, 'a', '.', 'b', '_', '1'}), "a.b_1"},
      {bytes({11, 2, 'a', 'b', 1, '+', 0}), "[ab]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(toText(propertyStream(c.value)), propertyText(c.text));
  }
}

TEST(TextForm, TextAfterTheRootsEndIsIgnored) {
  // The parser stops after the root's end, so even an unterminated string behind it raises no
  // error.
  EXPECT_EQ(toBinary(kRegion1Text + "garbage 'unterminated"), kRegion1);
}

// Lines count from 1 and end at each line feed, so a bare LF also starts a new line. An error at
// the end of input names the line after the final CRLF, and a line of 4096 or more bytes is
// rejected.
TEST(TextForm, ParserErrorsNameTheLine) {
  std::string longLine(4096, 'a');
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"form A: B\r\nend", "OBJECT expected on line 1"},
      {"object\r\n 1: B\r\nend", "Identifier expected on line 2"},
      {"object A: B\r\n  P 1\r\nend", "'=' expected on line 2"},
      {"object A: B\r\n  P = 'a' +\r\n 1\r\nend", "String expected on line 3"},
      {"object A: B [x]\r\nend", "Number expected on line 1"},
      {"object A: B [1\r\nend", "']' expected on line 2"},
      {"object A: B\r\n  P = [a b]\r\nend", "',' expected on line 2"},
      {"object A: B\r\n  P = [a, 'b']\r\nend", "Identifier expected on line 2"},
      {"object A: B\r\n  P = <\r\n    thing\r\n    end>\r\nend", "item expected on line 3"},
      {"object A: B\r\n  P = 'abc\r\nend", "Invalid string constant on line 2"},
      {"object A: B\r\n  P = 'abc", "Invalid string constant on line 2"},
      {"object A: B\r\n  P = {0G}\r\nend", "Invalid binary value on line 2"},
      {"object A: B\r\n  P = {012}\r\nend", "Invalid binary value on line 2"},
      {"object A: B\r\n  P = {01\r\n", "Invalid binary value on line 3"},
      {"object A: B\r\n  P = )\r\nend", "Invalid property value on line 2"},
      {"object A: B\r\n  P = (1\r\n  Null)\r\nend", "Invalid property value on line 3"},
      {"object A: B\r\n  P = Owner.\r\nend", "Identifier expected on line 2"},
      {"object A: B\r\n  P = Owner.1\r\nend", "Identifier expected on line 2"},
      {"object A: B\r\n  Font. = 1\r\nend", "Identifier expected on line 2"},
      {"object A: B\r\n  P = 1\r\n", "Identifier expected on line 3"},
      {"object A: B\r\n  P = '" + longLine + "'\r\nend", "Line too long on line 2"},
      {"object A: B\r\n" + std::string(4096, ' ') + "\nend",
       "Line too long on line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(messageOf([&] { toBinary(c.text); }), c.message);
  }
  // 4095 bytes between line feeds still fit.
  EXPECT_NO_THROW(toBinary("object A: B\n" + std::string(4095, ' ') + "\nend"));
}

// Number conversion failures quote the offending text and give no line. The s suffix is removed
// before parsing, so 5-3s reports '5-3'. 9223372036854775808 is one past the largest int64. A
// position of 3000000000 is refused, though the same number as a property value would take eight
// bytes.
TEST(TextForm, NumberConversionErrorsHaveNoLine) {
  struct Case {
    std::string value;
    std::string message;
  } cases[] = {
      {"-", "'-' is not a valid integer value"},
      {"$", "'$' is not a valid integer value"},
      {"9223372036854775808", "'9223372036854775808' is not a valid integer value"},
      {"$10000000000000000", "'$10000000000000000' is not a valid integer value"},
      {"1.2.3", "'1.2.3' is not a valid floating point value"},
      {"1e", "'1e' is not a valid floating point value"},
      {"5-3s", "'5-3' is not a valid floating point value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(messageOf([&] { toBinary(propertyText(c.value)); }), c.message);
  }
  EXPECT_EQ(messageOf([] { toBinary("object A: B [3000000000]\r\nend"); }),
            "'3000000000' is not a valid integer value");
}

// An unknown value code is reported with the object name and property, and with an empty name the
// class name B takes its place. Length fields far beyond the data, such as 0x7FFFFFFF binary
// bytes, end as read errors. Collection items whose index is not an integer value, or is not
// followed by a list, are invalid values. The last four cases hold a space, a leading digit, the
// keyword End and a trailing dot.
TEST(TextForm, BinaryToTextErrors) {
  std::string region = kRegion1.substr(0, kRegion1.size() - 4);  // up to the value of pLeft
  struct Case {
    std::string binary;
    std::string message;
  } cases[] = {
      {"TPF1" + kRegion1.substr(4), "Invalid stream format"},
      {"TP", "Invalid stream format"},
      {kRegion1.substr(0, 31), "Stream read error"},
      {kRegion1.substr(0, 33), "Stream read error"},
      {region + bytes({21, 0, 0}), "Error reading Region1.pLeft: 21"},
      {"TPF0" + bytes({1, 'B', 0, 1, 'P', 0xFF, 0, 0}), "Error reading B.P: 255"},
      {propertyStream(bytes({14, 6, 1, 'x', 0})), "Invalid property value"},
      {propertyStream(bytes({14, 2, 1, 7, 1, 'x', 0})), "Invalid property value"},
      {propertyStream(bytes({10, 0xFF, 0xFF, 0xFF, 0x7F})), "Stream read error"},
      {propertyStream(bytes({18, 0, 0, 0, 0x40})), "Stream read error"},
      {propertyStream(bytes({12, 0xFF, 0xFF, 0xFF, 0xFF})), "Stream read error"},
      // Names and identifiers that the text form could not read back.
      {"TPF0" + bytes({3, 'a', ' ', 'b', 0, 0, 0}), "Invalid stream format"},
      {"TPF0" + bytes({1, 'B', 1, '1', 0, 0}), "Invalid stream format"},
      {"TPF0" + bytes({1, 'B', 0, 3, 'E', 'n', 'd', 2, 1, 0, 0}), "Invalid stream format"},
      {"TPF0" + bytes({1, 'B', 0, 2, 'a', '.', 2, 1, 0, 0}), "Invalid stream format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.binary));
    EXPECT_EQ(messageOf([&] { toText(c.binary); }), c.message);
  }
}

TEST(TextForm, NestingIsLimitedTo256LevelsBothWays) {
  // Builds depth list-begin bytes followed by as many list ends, all inside the root's property P.
  auto nestedLists = [](int depth) {
    return propertyStream(std::string(size_t(depth), char(1)) + std::string(size_t(depth), char(0)));
  };
  // The root record is one level, so 255 lists fit.
  std::string deepest = nestedLists(255);
  std::string text = toText(deepest);
  EXPECT_EQ(toBinary(text), deepest);
  EXPECT_EQ(messageOf([&] { toText(nestedLists(256)); }), "Invalid stream format");

  // 256 nested parentheses exceed the limit in the text direction too.
  std::string tooDeep = "object A: B\r\n  P = " + std::string(256, '(') + std::string(256, ')') + "\r\nend";
  EXPECT_EQ(messageOf([&] { toBinary(tooDeep); }), "Invalid stream format on line 2");

  std::string objects;
  for (int i = 0; i < 257; ++i) objects += "object B\r\n";
  for (int i = 0; i < 257; ++i) objects += "end\r\n";
  // 257 nested objects fail at the 257th object line, the first level past 256.
  EXPECT_EQ(messageOf([&] { toBinary(objects); }), "Invalid stream format on line 257");
}

// The text keeps a decimal point with at least one digit after it (5.0), writes exponents as E
// with no plus sign, and drops the point when an exponent is present.
TEST(TextForm, FloatsKeepTheirKindAndUseAPoint) {
  // 2.5E-7 has no exact binary value: its text reads as the nearest
  // extended value, which is not the widened double but writes the same.
  struct Case {
    double value;
    std::string text;
    bool exact = true;
  } cases[] = {
      {5.0, "5.0"}, {-0.5, "-0.5"}, {1e20, "1E20"}, {2.5e-7, "2.5E-7", false}, {123456789012345.0, "123456789012345.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string stream = writeStream([&](TWriter& w) {
      w.WriteStr("B");
      w.WriteStr("A");
      w.WriteStr("P");
      w.WriteFloat(c.value);
      w.WriteListEnd();
      w.WriteListEnd();
    });
    EXPECT_EQ(toText(stream), propertyText(c.text));
    if (c.exact) EXPECT_EQ(toBinary(propertyText(c.text)), stream);
    EXPECT_EQ(toText(toBinary(propertyText(c.text))), propertyText(c.text));
  }
  // Infinities are written beyond the range and read back as such; NaN has
  // no number and becomes an identifier.
  uint8_t ext[10];
  doubleToExtended(-INFINITY, ext);
  std::string minusInf = propertyStream(bytes({5}) + std::string(reinterpret_cast<char*>(ext), 10));
  // -1E9999 lies past the extended range, so reading it back yields minus infinity again, while
  // 1E-9999 underflows to zero.
  EXPECT_EQ(toText(minusInf), propertyText("-1E9999"));
  EXPECT_EQ(toBinary(toText(minusInf)), minusInf);
  doubleToExtended(0.0, ext);
  EXPECT_EQ(toBinary(propertyText("1E-9999")), propertyStream(bytes({5}) + std::string(reinterpret_cast<char*>(ext), 10)));
  doubleToExtended(NAN, ext);
  EXPECT_EQ(toText(propertyStream(bytes({5}) + std::string(reinterpret_cast<char*>(ext), 10))), propertyText("NAN"));

  // Currency keeps all 64 bits of the stored number.
  std::string big = propertyStream(bytes({16, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
  // The largest int64 is shown as the raw stored integer with a c suffix, not divided by 10000.
  EXPECT_EQ(toText(big), propertyText("9223372036854775807c"));
  EXPECT_EQ(toBinary(toText(big)), big);
}

// Numbers in the text become the nearest 80-bit extended value, not the
// nearest double widened: "0.01" must not read back as 1.00000000000000002082E-2.
TEST(TextForm, DecimalNumbersConvertStraightToTheNearestExtended) {
  // Each case gives the 64-bit mantissa, with its explicit leading bit, and the sign-and-exponent
  // word, where 0x3FFF is the exponent of 1.0. Both are copied into the ten bytes in host order.
  struct Case {
    std::string text;
    uint64_t mantissa;
    uint16_t signAndExponent;
  } cases[] = {
      {"0.01", 0xA3D70A3D70A3D70Aull, 0x3FF8},
      {"0.1", 0xCCCCCCCCCCCCCCCDull, 0x3FFB},
      {"1.0", 0x8000000000000000ull, 0x3FFF},
      {"-2.5", 0xA000000000000000ull, 0xC000},
      {"0.0", 0, 0},
      {"-0.0", 0, 0x8000},
      {"1e5000", 0x8000000000000000ull, 0x7FFF},  // past the format: infinite
      {"1e-5000", 0, 0},                          // below it: zero
      // Exactly halfway between two extended values: ties go to the even one.
      {"18446744073709551617.0", 0x8000000000000000ull, 0x403F},  // 2^64 + 1
      {"18446744073709551619.0", 0x8000000000000002ull, 0x403F},  // 2^64 + 3
  };
  // Near 2^64, consecutive extended values are 2 apart. 2^64+1 lies midway between 2^64 and 2^64+2
  // and goes to the even mantissa 0x8000000000000000. 2^64+3 goes to 2^64+4, which is mantissa
  // 0x8000000000000002.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint8_t ext[10];
    std::memcpy(ext, &c.mantissa, 8);
    ext[8] = uint8_t(c.signAndExponent & 0xFF);
    ext[9] = uint8_t(c.signAndExponent >> 8);
    EXPECT_EQ(toBinary(propertyText(c.text)), propertyStream(bytes({5}) + std::string(reinterpret_cast<char*>(ext), 10)));
  }
  EXPECT_EQ(toText(toBinary(propertyText("0.01"))), propertyText("0.01"));

#if defined(__x86_64__) || defined(__i386__)
  // The host's 80-bit long double, read by the C library, is the reference
  // for numbers with many digits, tiny and huge ones.
  for (const char* text : {"3.14159265358979323846264338327950288", "1.0000000000000000000542101086242752217",
                           "123456789012345678901234567890e-30", "2.2250738585072014e-308", "1.18973149535723176502e4932",
                           "3.64519953188247460253e-4951", "6.0e-4951", "9.999999999999999999999999e-4000", "0.3",
                           "7.2057594037927933e16", "1e-4940"}) {
    SCOPED_TRACE(text);
    // On these hosts long double is the 80-bit format, so its first ten bytes are exactly the
    // extended value the converter must produce. The inputs include the largest finite and the
    // smallest denormal extended numbers.
    const long double reference = std::strtold(text, nullptr);
    uint8_t expected[10];
    std::memcpy(expected, &reference, 10);
    EXPECT_EQ(toBinary(propertyText(text)),
              propertyStream(bytes({5}) + std::string(reinterpret_cast<char*>(expected), 10)));
  }
#endif
}
