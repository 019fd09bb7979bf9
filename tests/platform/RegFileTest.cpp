/*
 * Tests the registry export text format. formatRegFile writes a RegTree under a named root, and
 * parseRegFile reads text back into a tree plus a list of "line N: ..." errors. The cases cover
 * round trips of every value type, the exact written form, continuation lines, comments, CRLF,
 * deletions, UTF-16 input, damaged lines that are reported while the rest is kept, a limit on
 * listed errors, a missing header and a key depth limit.
 */
#include <gtest/gtest.h>

#include "clavo/platform/RegFile.h"

using namespace clavo;

namespace {

// The root name is passed to both format and parse. Sections under any other root are reported as
// errors.
constexpr const char* kUser = "HKEY_CURRENT_USER";

TEST(RegFile, ValuesOfEachTypeRoundTripThroughTheText) {
  RegTree tree;
  RegNode& key = tree.create("\\Software\\Quillon\\Clavo");
  key.setValue("Position", RegValue::dword(0x1e));
  // Quotes and backslashes must be escaped in the text and restored on reading. Byte 0xE9 checks
  // that a non-ASCII byte comes back unchanged.
  key.setValue("Name", RegValue::string(AnsiView("a \"quoted\" C:\\path\\ caf\xE9")));
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes.push_back(char(i * 7));
  key.setValue("MainForm", RegValue::binary(bytes));
  key.setValue("", RegValue::string(AnsiView("default")));
  key.setValue("Lines", RegValue::string(AnsiView("one\r\ntwo")));
  key.setValue("Empty", RegValue::binary(""));
  key.setValue("Multi", RegValue{REG_MULTI_SZ, std::string("a\0b", 3)});
  // A two-byte DWORD is malformed on purpose. It must still round trip unchanged, as must the
  // empty binary value and the multi-string with an embedded null.
  key.setValue("Odd", RegValue{REG_DWORD, "\x01\x02"});
  tree.create("\\Software\\Quillon\\Empty key");

  std::string text = formatRegFile(tree, kUser);
  RegParseResult back = parseRegFile(text, kUser);
  EXPECT_TRUE(back.errors.empty()) << back.errors.front();
  // Lookup ignores case, and the leading backslash is optional. This path differs in case from the
  // created key and has no leading backslash.
  const RegNode* k = back.tree.find("Software\\QUILLON\\clavo");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->values(), key.values());
  EXPECT_NE(back.tree.find("Software\\Quillon\\Empty key"), nullptr);
  // Formatting the parsed tree again must give the same text, character for character.
  EXPECT_EQ(formatRegFile(back.tree, kUser), text);
}

TEST(RegFile, WritesTheStandardForm) {
  RegTree tree;
  RegNode& key = tree.create("Software\\Quillon\\Clavo");
  key.setValue("Alpha", RegValue::dword(255));
  key.setValue("Path", RegValue::string(AnsiView("C:\\x")));
  key.setValue("Data", RegValue::binary(std::string(30, '\x11')));
  // Each ancestor key gets its own section. Here the 30 data bytes are split: 22 on the first
  // line, ending in a backslash, and the other 8 on a line indented by two spaces.
  EXPECT_EQ(formatRegFile(tree, kUser),
            "Windows Registry Editor Version 5.00\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Quillon]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Quillon\\Clavo]\n"
            "\"Alpha\"=dword:000000ff\n"
            "\"Path\"=\"C:\\\\x\"\n"
            "\"Data\"=hex:11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,11,\\\n"
            "  11,11,11,11,11,11,11,11\n"
            "\n");
}

TEST(RegFile, ReadsContinuationsCommentsCrLfAndDeletions) {
  std::string text =
      "Windows Registry Editor Version 5.00\r\n"
      "; a comment\r\n"
      "[HKEY_CURRENT_USER\\A]\r\n"
      "\"Bin\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Gone\"=dword:1\r\n"
      "\"Gone\"=-\r\n"
      "\"Exp\"=hex(2):25,00,41,00,00,00\r\n"
      "[HKEY_CURRENT_USER\\A\\B]\r\n"
      "[-HKEY_CURRENT_USER\\A\\B]\r\n";
  // How each line is read: Bin joins its continuation line into four bytes. Gone is set and then
  // removed by =-. Exp's hex(2) bytes become the expandable string %A. The [-...] line deletes key
  // A\B, which was made just above it.
  RegParseResult r = parseRegFile(text, kUser);
  EXPECT_TRUE(r.errors.empty());
  const RegNode* a = r.tree.find("A");
  ASSERT_NE(a, nullptr);
  // Value names also match without regard to case: bin finds Bin.
  ASSERT_NE(a->findValue("bin"), nullptr);
  EXPECT_EQ(a->findValue("bin")->data, "\x01\x02\x03\x04");
  EXPECT_EQ(a->findValue("Gone"), nullptr);
  EXPECT_EQ(*a->findValue("Exp"), (RegValue{REG_EXPAND_SZ, "%A"}));
  EXPECT_EQ(r.tree.find("A\\B"), nullptr);
}

TEST(RegFile, ReadsUtf16WithByteOrderMark) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\K]\r\n\"V\"=\"caf\u00e9\"\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes.push_back(char(u & 0xFF));
    bytes.push_back(char(u >> 8));
  }
  // The FF FE mark makes the text read as UTF-16LE. U+00E9 comes out as the single byte E9.
  RegParseResult r = parseRegFile(bytes, kUser);
  ASSERT_NE(r.tree.find("K"), nullptr);
  EXPECT_EQ(r.tree.find("K")->findValue("V")->data, "caf\xE9");
}

TEST(RegFile, DamagedLinesAreReportedByNumberAndTheRestIsKept) {
  std::string text =
      "Windows Registry Editor Version 5.00\n"
      "\"Orphan\"=dword:1\n"                       // 2: before any key
      "[HKEY_CURRENT_USER\\K]\n"
      "\"Good1\"=dword:00000001\n"
      "\"Bad\"=dword:123456789\n"                  // 5: too many digits
      "\"NoQuote=\"x\"\n"                          // 6
      "\"Hex\"=hex:01,zz\n"                        // 7
      "\"Str\"=\"open\n"                           // 8
      "garbage\n"                                  // 9
      "[HKEY_LOCAL_MACHINE\\Other]\n"              // 10: wrong root
      "\"Skipped\"=dword:2\n"
      "[HKEY_CURRENT_USER\\K]\n"
      "\"Good2\"=\"two\"\n"
      "[HKEY_CURRENT_USER\\Cut";                   // 14: cut in the middle
  RegParseResult r = parseRegFile(text, kUser);
  std::vector<int> lines;
  // Each error starts with "line ", which is five characters, so stoi from offset 5 reads the line
  // number.
  for (auto& e : r.errors) lines.push_back(std::stoi(e.substr(5)));
  EXPECT_EQ(lines, (std::vector<int>{2, 5, 6, 7, 8, 9, 10, 14}));
  const RegNode* k = r.tree.find("K");
  ASSERT_NE(k, nullptr);
  // Only Good1 and Good2 remain, in the order they were set. The second [K] section adds to the
  // same key rather than replacing it.
  ASSERT_EQ(k->values().size(), 2u);
  EXPECT_EQ(k->values()[0].first, "Good1");
  EXPECT_EQ(k->values()[1].second, RegValue::string(AnsiView("two")));
  EXPECT_EQ(r.errors[0], "line 2: a value before the first key");
}

TEST(RegFile, ListsOnlySoManyDamagedLines) {
  std::string text = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n";
  for (int i = 0; i < 200; ++i) text += "junk\n";
  text += "\"Kept\"=dword:00000001\n";
  RegParseResult r = parseRegFile(text, kUser);
  ASSERT_EQ(r.errors.size(), kMaxRegErrors + 1);
  EXPECT_EQ(r.errors.back(), "line 53: more damage follows, not listed");
  EXPECT_EQ(r.tree.find("K")->findValue("kept")->asDword(), 1u);
}

TEST(RegFile, MissingHeaderIsReportedButTheKeysAreRead) {
  RegParseResult r = parseRegFile("[HKEY_CURRENT_USER\\K]\n\"V\"=dword:2\n", kUser);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].substr(0, 7), "line 1:");
  EXPECT_EQ(r.tree.find("K")->findValue("V")->asDword(), 2u);
}

TEST(RegFile, KeysNestedTooDeeplyAreRefused) {
  std::string path = "HKEY_CURRENT_USER";
  // The path goes one level past kMaxRegKeyDepth. The whole key is refused, so not even its
  // ancestors are created under the root.
  for (size_t i = 0; i < kMaxRegKeyDepth + 1; ++i) path += "\\k";
  RegParseResult r = parseRegFile("Windows Registry Editor Version 5.00\n[" + path + "]\n", kUser);
  EXPECT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.tree.root().childCount(), 0u);
}

}  // namespace
