/*
 * Reads little-endian fields in sequence from a borrowed byte view, with a cursor that only moves
 * forward. Every read goes through take, which throws EReadError when fewer bytes remain than
 * asked, so a truncated file fails instead of reading past its end. ImportNesting counts list
 * depth in an int the caller owns.
 */
#include "ImportReader.h"

#include "clavo/model/core/Picture.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

namespace clavo::model {

namespace {
[[noreturn]] void readError() { throw EReadError("Stream read error"); }

uint32_t le32(std::string_view b, size_t at) {
  uint32_t v = 0;
  // Assembles the value from the highest byte down, so the bytes 01 02 00 00 give 0x0201.
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}

// The smallest bitmap file: the file header and the smallest info header.
constexpr size_t kMinBitmapFile = 14 + 12;
}  // namespace

void invalidFileFormat() { throw EReadError("Invalid file format"); }
void invalidObjectIdentifier() { throw EReadError("Invalid object identifier"); }

std::string_view ImportReader::take(size_t n) {
  // Comparing n with remaining() avoids the overflow that pos_ + n could reach.
  if (n > remaining()) readError();
  std::string_view out = bytes_.substr(pos_, n);
  pos_ += n;
  return out;
}

uint8_t ImportReader::byte() { return uint8_t(take(1)[0]); }

uint16_t ImportReader::uint16() {
  std::string_view b = take(2);
  return uint16_t(uint8_t(b[0]) | (uint8_t(b[1]) << 8));
}

int32_t ImportReader::int32() { return int32_t(le32(take(4), 0)); }

void ImportReader::skip(size_t n) { take(n); }

std::string ImportReader::countedString() {
  const int32_t n = int32();
  if (n < 0) readError();
  return std::string(take(size_t(n)));
}

std::string ImportReader::shortString(size_t capacity) {
  // Always consumes capacity+1 bytes, so the field width stays fixed. With capacity 15 and a
  // length byte of 20, 15 characters are returned.
  std::string_view field = take(capacity + 1);
  size_t n = uint8_t(field[0]);
  if (n > capacity) n = capacity;
  return std::string(field.substr(1, n));
}

void ImportReader::bitmap(TPicture& picture) {
  if (remaining() < kMinBitmapFile) readError();
  // The header is peeked without moving the cursor. take(size) below then consumes the whole
  // image, or throws if size runs past the end.
  std::string_view head = bytes_.substr(pos_, 14);
  if (head[0] != 'B' || head[1] != 'M') throw EReadError("Bitmap image is not valid");
  const uint32_t size = le32(head, 2);
  if (size < kMinBitmapFile) throw EReadError("Bitmap image is not valid");
  picture.SetGraphic("TBitmap", std::string(take(size)));
}

void ImportReader::sound(TqnKBSound& sound) {
  MemoryViewStream in(bytes_.substr(pos_));
  sound.LoadFromStream(in);
  // The cursor advances by exactly what the sound consumed from the rest of the bytes.
  pos_ += size_t(in.position());
}

ImportNesting::ImportNesting(int& depth) : depth_(depth) {
  // The check comes before the increment, so a 251st nested level fails and the count is never
  // raised. The destructor lowers it again.
  if (depth_ >= kMaxDepth) invalidFileFormat();
  ++depth_;
}

}  // namespace clavo::model
