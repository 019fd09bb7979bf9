/*
 * Checks how ParseInputs turns a flat list of records into nodes and recompiles. A press opens a
 * node under the innermost open one, and any release closes that innermost node. A Unicode record
 * takes its code unit as the key, and a release with nothing open ends the run. The extended flag
 * comes from the record or, when asked, from detection on the key's low byte. New nodes follow any
 * tree already present, and the stored records must then match a fresh compile.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "KeystrokeHolder.h"
#include "clavo/model/sending/KeystrokeCompiler.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/model/sending/ParseInputs.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

namespace {

// Builds a key record with only wVk and dwFlags set; up() adds KEYEVENTF_KEYUP to the same fields.
InputRecord down(uint16_t vk, uint32_t flags = 0) {
  InputRecord r;
  r.wVk = vk;
  r.dwFlags = flags;
  return r;
}
InputRecord up(uint16_t vk, uint32_t flags = 0) { return down(vk, flags | KEYEVENTF_KEYUP); }
// A Unicode record carries its UTF-16 unit in wScan and leaves wVk at its default.
InputRecord unit(uint16_t codeUnit, bool release) {
  InputRecord r;
  r.wScan = codeUnit;
  r.dwFlags = KEYEVENTF_UNICODE | (release ? KEYEVENTF_KEYUP : 0);
  return r;
}

struct ParseCase {
  const char* name;
  const char* existing;  // tree before parsing
  std::vector<InputRecord> records;
  bool detectExtended;
  const char* tree;  // tree after parsing
};

// Lets googletest print a case by its name instead of its raw fields.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseInputs : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseInputs, BuildsTheTreeAndRecompiles) {
  const ParseCase& c = GetParam();
  TqnKBKeystrokes strokes;
  if (*c.existing) strokes.AddNode(nullptr, buildChain(c.existing), false);
  // The records replace the stored ones. ParseInputs then adds nodes after the tree built from
  // existing.
  strokes.SetInputs(c.records);
  strokes.ParseInputs(c.detectExtended);
  EXPECT_EQ(describeTree(strokes.Head()), c.tree);
  // Records and tree agree afterwards.
  EXPECT_EQ(strokes.Inputs(), compileKeystrokes(strokes.Head()));
}

// The release in "ReleaseAtTopLevelEndsTheRun" has no open node, so parsing stops and the later B
// is dropped. In "DetectionLooksAtTheLowByteOfTheKey", 0x1A5 has the low byte 0xA5, which is in
// the extended set, so the node is marked "+".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInputs,
    ::testing::Values(
        ParseCase{"ShiftAroundAThenB", "", {down(0x10), down('A'), up('A'), up(0x10), down('B'), up('B')}, false,
                  "10{41} 42"},
        ParseCase{"AnyReleaseClosesTheInnermostNode", "", {down('A'), up('X'), down('B'), up('B')}, false, "41 42"},
        ParseCase{"ReleaseAtTopLevelEndsTheRun", "", {up('A'), down('B'), up('B')}, false, ""},
        ParseCase{"UnclosedPressesNest", "", {down('A'), down('B')}, false, "41{42}"},
        ParseCase{"UnicodeRecordTakesItsScanCode", "", {unit(0x263A, false), unit(0x263A, true)}, false, "263A"},
        ParseCase{"ExtendedFlagOfTheRecordIsKept", "", {down(0x27, 1), up(0x27, 3)}, false, "27+"},
        ParseCase{"RightArrowDetectedAsExtended", "", {down(0x27), up(0x27)}, true, "27+"},
        ParseCase{"RightArrowNotDetectedWithoutTheSwitch", "", {down(0x27), up(0x27)}, false, "27"},
        ParseCase{"DetectionLooksAtTheLowByteOfTheKey", "", {down(0x1A5), up(0x1A5)}, true, "1A5+"},
        ParseCase{"NewNodesFollowTheExistingTree", "43{44}", {down('A'), up('A'), down('B'), up('B')}, false,
                  "43{44} 41 42"},
        ParseCase{"EmptyRecordsKeepTheTree", "43", {}, true, "43"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ParseInputsRecords, DetectedExtendedKeyMarksPressAndClosingRelease) {
  InputRecords records{down(0x27), up(0x27), down('A'), up('A')};
  TqnKBKeyNode* head = nullptr;
  // With detection on, parseInputRecords also rewrites the records in place. The right-arrow press
  // gets 1 and its closing release 2|1 = 3, while A keeps 0 and 2.
  parseInputRecords(records, true, head);
  EXPECT_EQ(records[0].dwFlags, 1u);
  EXPECT_EQ(records[1].dwFlags, 3u);
  EXPECT_EQ(records[2].dwFlags, 0u);
  EXPECT_EQ(records[3].dwFlags, 2u);
  // The parsed chain belongs to the caller, so it is freed here.
  freeKeyNodeChain(head);
}

}  // namespace
