/*
 * Checks that InputRecord values convert to the fixed 28-byte little-endian record and back again.
 * appendInputRecords writes records into a string, decodeInputRecord and readInputRecord rebuild
 * them, and writeInputRecord sends them to a stream. The local hex helper turns the bytes into
 * lowercase hex, so each expected layout can be read field by field.
 */
#include <gtest/gtest.h>

#include "clavo/platform/Error.h"
#include "clavo/platform/InputRecord.h"
#include "clavo/platform/Stream.h"

using namespace clavo;

namespace {
// Writes two lowercase hex digits per byte, high nibble first. For example, byte 0x2c gives "2c",
// so one 28-byte record becomes 56 characters.
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
}  // namespace

TEST(InputRecord, EncodesTheTwentyEightByteLittleEndianLayout) {
  InputRecord r;
  r.wVk = 0x0102;
  r.wScan = 0x0304;
  r.dwFlags = 0x05060708;
  r.time = 0x090A0B0C;
  r.dwExtraInfo = 0x0D0E0F10;
  r.rest = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18};
  std::string bytes;
  appendInputRecords(bytes, std::span(&r, 1));
  ASSERT_EQ(bytes.size(), kInputRecordSize);
  // A 4-byte field reading 01000000 comes first, though no member was set for it. Then come wVk,
  // wScan, dwFlags, time and dwExtraInfo, each with its bytes reversed (0x0102 becomes 0201), and
  // last the eight rest bytes in the order given.
  EXPECT_EQ(hex(bytes), "01000000" "0201" "0403" "08070605" "0c0b0a09" "100f0e0d" "1112131415161718");
  EXPECT_EQ(decodeInputRecord(reinterpret_cast<const uint8_t*>(bytes.data())), r);
}

TEST(InputRecord, UnicodeReleaseOfACodeUnitAboveTheVirtualKeys) {
  // A code-unit node's release record: no virtual key, the unit as scan
  // code, Unicode plus key-up, extended kept.
  InputRecord r;
  r.wScan = 300;
  r.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY;
  std::string bytes;
  appendInputRecords(bytes, std::span(&r, 1));
  // wScan 300 is 0x012c, so it is written 2c01. The three flags together make dwFlags 7. The
  // virtual key and the other fields stay zero.
  EXPECT_EQ(hex(bytes), "01000000" "0000" "2c01" "07000000" "00000000" "00000000" "0000000000000000");
  EXPECT_TRUE(r.isUnicode() && r.isKeyUp() && r.isExtended());
}

TEST(InputRecord, StreamsRecordsAndFailsOnAShortOne) {
  InputRecords records(2);
  records[0].wVk = 0x41;
  records[1].wVk = 0x41;
  records[1].dwFlags = KEYEVENTF_KEYUP;
  MemoryStream stream;
  for (const auto& r : records) writeInputRecord(stream, r);
  EXPECT_EQ(stream.bytes().size(), 2 * kInputRecordSize);
  stream.setPosition(0);
  EXPECT_EQ(readInputRecord(stream), records[0]);
  EXPECT_EQ(readInputRecord(stream), records[1]);

  // 27 bytes is one short of a record, so the read must throw EReadError and not return a partial
  // record.
  MemoryViewStream shortStream(std::string_view(stream.bytes()).substr(0, 27));
  EXPECT_THROW(readInputRecord(shortStream), EReadError);
}
