#pragma once
// The keyboard input record: the 28-byte Windows keyboard input record of a
// 32-bit process. Compiled keystroke trees hold two per node (press and
// release), one click hands one array of them to the InputSink, and version
// 2.x keyboard files store them raw, so the byte layout is fixed here.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace clavo {

class Stream;

inline constexpr uint32_t INPUT_KEYBOARD = 1;

// dwFlags bits.
inline constexpr uint32_t KEYEVENTF_EXTENDEDKEY = 1;
inline constexpr uint32_t KEYEVENTF_KEYUP = 2;
inline constexpr uint32_t KEYEVENTF_UNICODE = 4;
inline constexpr uint32_t KEYEVENTF_SCANCODE = 8;

inline constexpr size_t kInputRecordSize = 28;

// Byte layout (little-endian): type @0 (4), wVk @4 (2), wScan @6 (2),
// dwFlags @8 (4), time @12 (4), dwExtraInfo @16 (4), then 8 bytes that the
// larger mouse member of the union occupies.
struct InputRecord {
  uint32_t type = INPUT_KEYBOARD;
  uint16_t wVk = 0;
  uint16_t wScan = 0;
  uint32_t dwFlags = 0;
  uint32_t time = 0;
  uint32_t dwExtraInfo = 0;
  // Kept so that records read from a file write back byte for byte.
  std::array<uint8_t, 8> rest{};

  bool isKeyUp() const { return dwFlags & KEYEVENTF_KEYUP; }
  bool isUnicode() const { return dwFlags & KEYEVENTF_UNICODE; }
  bool isExtended() const { return dwFlags & KEYEVENTF_EXTENDEDKEY; }

  friend bool operator==(const InputRecord&, const InputRecord&) = default;
};

using InputRecords = std::vector<InputRecord>;

// One record to and from its 28 bytes.
void encodeInputRecord(const InputRecord& record, uint8_t* out);
InputRecord decodeInputRecord(const uint8_t* in);

// Appends the 28 bytes of each record.
void appendInputRecords(std::string& out, std::span<const InputRecord> records);

// Reads one record from a stream; a short stream fails with the stream's
// "Stream read error".
InputRecord readInputRecord(Stream& stream);
void writeInputRecord(Stream& stream, const InputRecord& record);

}  // namespace clavo
