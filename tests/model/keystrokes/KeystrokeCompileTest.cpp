/*
 * Checks what a keystroke tree compiles to, byte for byte: each node's press, then its children,
 * then its release, with the flag and scan-code rules for extended keys and UTF-16 units. Expected
 * records are spelled out with recordBytes and compared with encodeInputRecord's output, so the
 * record layout is checked along with the order. A last test drives a 200000-deep tree through
 * parsing, compiling, copying and searching.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KeystrokeHolder.h"
#include "clavo/model/sending/KeystrokeCompiler.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/platform/InputRecord.h"
#include "clavo/platform/VirtualKeys.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

// The 28 bytes of a keyboard record, spelled out little-endian by hand.
std::string recordBytes(uint16_t vk, uint16_t scan, uint32_t flags) {
  // Every byte not set below stays zero. Only the low byte of flags is written, which holds every
  // flag these tests use: 0 for a press, 2 for a release, plus 1 when extended and 4 for a Unicode
  // record.
  std::string b(28, '\0');
  // The first byte is the record's type tag, 1 in every record built here.
  b[0] = 1;
  b[4] = char(vk & 0xFF);
  b[5] = char(vk >> 8);
  b[6] = char(scan & 0xFF);
  b[7] = char(scan >> 8);
  b[8] = char(flags & 0xFF);
  return b;
}

// Concatenates kInputRecordSize encoded bytes per record, in order, so the result can be compared
// with a string of recordBytes pieces.
std::string encoded(const InputRecords& records) {
  std::string out;
  for (const InputRecord& r : records) {
    uint8_t bytes[kInputRecordSize];
    encodeInputRecord(r, bytes);
    out.append(reinterpret_cast<const char*>(bytes), kInputRecordSize);
  }
  return out;
}

// AddNode compiles the tree it changes, so the returned tree's Inputs are ready to read.
std::unique_ptr<TqnKBKeystrokes> treeOf(const std::string& notation) {
  auto tree = std::make_unique<TqnKBKeystrokes>();
  tree->AddNode(nullptr, buildChain(notation), false);
  return tree;
}

TEST(KeystrokeCompile, ShiftAroundABThenCGivesEightRecordsInOrder) {
  // Trace: Shift down, A down, A up, B down, B up, Shift up (after its last child), C down, C up,
  // which is 8 records.
  auto tree = treeOf("10{41 42} 43");
  const std::string expected = recordBytes(VK_SHIFT, 0x2A, 0) + recordBytes('A', 0x1E, 0) +
                               recordBytes('A', 0x1E, 2) + recordBytes('B', 0x30, 0) + recordBytes('B', 0x30, 2) +
                               recordBytes(VK_SHIFT, 0x2A, 2) + recordBytes('C', 0x2E, 0) +
                               recordBytes('C', 0x2E, 2);
  ASSERT_EQ(tree->InputCount(), 8);
  EXPECT_EQ(encoded(tree->Inputs()), expected);
}

// A "+" on a value above 0xFF still adds the extended bit to the Unicode flags: 4|1 = 5 on the
// press and 6|1 = 7 on the release.
TEST(KeystrokeCompile, RecordsOfSingleNodes) {
  struct Case {
    const char* tree;
    std::string press, release;
  } cases[] = {
      // A UTF-16 unit goes as a Unicode record: no virtual key, the unit as scan code.
      {"12C", recordBytes(0, 300, 4), recordBytes(0, 300, 6)},
      {"12C+", recordBytes(0, 300, 5), recordBytes(0, 300, 7)},
      {"263A", recordBytes(0, 0x263A, 4), recordBytes(0, 0x263A, 6)},
      // The extended flag is on the press and on the release.
      {"27+", recordBytes(VK_RIGHT, 0x4D, 1), recordBytes(VK_RIGHT, 0x4D, 3)},
      {"27", recordBytes(VK_RIGHT, 0x4D, 0), recordBytes(VK_RIGHT, 0x4D, 2)},
      // 255 is still a virtual key; one without a scan code gets 0.
      {"FF", recordBytes(0xFF, 0, 0), recordBytes(0xFF, 0, 2)},
      {"100", recordBytes(0, 0x100, 4), recordBytes(0, 0x100, 6)},
  };
  // Each single node must give exactly two records, the press before the release.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    auto tree = treeOf(c.tree);
    EXPECT_EQ(encoded(tree->Inputs()), c.press + c.release);
  }
}

// Compile on a tree with no nodes leaves no records, and compileKeystrokes accepts a null head and
// returns an empty list.
TEST(KeystrokeCompile, EmptyTreeCompilesToNothing) {
  TqnKBKeystrokes tree;
  tree.Compile();
  EXPECT_EQ(tree.InputCount(), 0);
  EXPECT_TRUE(compileKeystrokes(nullptr).empty());
}

// Checks all 256 byte values, so any key added to or missing from the 15 listed values fails.
TEST(KeystrokeCompile, ExtendedSetIsExactlyTheNavigationAndRightHandKeys) {
  for (int vk = 0; vk < 256; ++vk) {
    bool expected = (vk >= 0x21 && vk <= 0x28) || (vk >= 0x2C && vk <= 0x2E) || vk == 0x6F || vk == 0x90 ||
                    vk == 0xA3 || vk == 0xA5;
    EXPECT_EQ(TqnKBKeystrokes::IsExtendedKey(uint8_t(vk)), expected) << "vk " << vk;
  }
}

// ParseInputs nests every unclosed press under the one before it, so 200000 presses make a chain
// of children 200000 deep. Compiling closes them innermost first, giving 400000 records.
TEST(KeystrokeCompile, DeepTreeCompilesCopiesAndFreesWithoutRecursion) {
  // An imported keyboard can nest as deep as it has unclosed presses.
  constexpr int kDepth = 200000;
  TqnKBKeystrokes tree;
  InputRecords presses(kDepth);
  for (InputRecord& r : presses) r.wVk = 'A';
  tree.SetInputs(presses);
  tree.ParseInputs(false);
  ASSERT_EQ(tree.InputCount(), 2 * kDepth);
  // Index kDepth - 1 is the last press and index kDepth the first release, so the presses and
  // releases are not interleaved.
  EXPECT_FALSE(tree.Inputs()[kDepth - 1].isKeyUp());
  EXPECT_TRUE(tree.Inputs()[kDepth].isKeyUp());

  TqnKBKeystrokes copy;
  // Assign copies the deep tree and compiles the copy, so its records must equal the source's.
  copy.Assign(tree);
  EXPECT_EQ(copy.Inputs(), tree.Inputs());
  // Walks down the copy's child links to the innermost node. FindKeyNode must reach it and report
  // a parent.
  TqnKBKeyNode* deepest = copy.Head();
  while (deepest->Child()) deepest = deepest->Child();
  EXPECT_NE(copy.FindKeyNode(deepest).parent, nullptr);
}

}  // namespace
