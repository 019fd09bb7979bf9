/*
 * Reads pixel sizes from bitmap, icon and metafile headers, and converts a picture's "Data" bytes
 * to and from a Graphic. Those bytes are a class name with one length byte, followed by that
 * class's payload. readPictureData does the parsing and returns a fault text instead of throwing.
 * fromPictureData turns a fault into EReadError and tryFromPictureData into an empty optional,
 * while toPictureData writes the same layout back.
 */
#include "clavo/platform/Graphic.h"

#include <cstring>

#include "clavo/platform/Error.h"
#include "clavo/platform/FontDescription.h"

namespace clavo {

namespace {

// Little-endian, so bytes 01 02 03 04 read as 0x04030201. Callers must check that the bytes exist.
uint32_t u32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
  return v;
}
int32_t i32(std::string_view b, size_t at) { return int32_t(u32(b, at)); }
uint16_t u16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
int16_t i16(std::string_view b, size_t at) { return int16_t(u16(b, at)); }

void putI32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(uint32_t(v) >> (8 * i) & 0xFF));
}

// Dimensions beyond this are taken as damage, not as a picture.
constexpr int64_t kMaxSide = 1 << 16;

bool plausible(int64_t w, int64_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

}  // namespace

// The outputs are zeroed first, so a false return leaves 0x0. The 14-byte file header is followed
// either by a 12-byte core header with 16-bit sides at 18 and 20, or by a header of 40 bytes or
// more with 32-bit sides at 18 and 22.
bool bmpSize(std::string_view b, int* width, int* height) {
  *width = *height = 0;
  if (b.size() < 14 + 12 || b[0] != 'B' || b[1] != 'M') return false;
  uint32_t headerSize = u32(b, 14);
  int64_t w, h;
  if (headerSize == 12) {
    w = i16(b, 18);
    h = i16(b, 20);
  } else if (headerSize >= 40 && b.size() >= 14 + 40) {
    w = i32(b, 18);
    h = i32(b, 22);
    if (h < 0) h = -h;  // top-down bitmap
  } else {
    return false;
  }
  if (!plausible(w, h)) return false;
  *width = int(w);
  *height = int(h);
  return true;
}

bool icoSize(std::string_view b, int* width, int* height) {
  *width = *height = 0;
  // The header needs reserved word 0 and type 1 or 2, and count 16-byte directory entries must
  // follow its 6 bytes.
  if (b.size() < 6 || u16(b, 0) != 0 || (u16(b, 2) != 1 && u16(b, 2) != 2)) return false;
  size_t count = u16(b, 4);
  if (count == 0 || b.size() - 6 < count * 16) return false;
  // Uses the first 32x32 entry, else entry 0. A stored side of 0 means 256.
  size_t chosen = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t at = 6 + i * 16;
    if (uint8_t(b[at]) == 32 && uint8_t(b[at + 1]) == 32) {
      chosen = i;
      break;
    }
  }
  size_t at = 6 + chosen * 16;
  *width = uint8_t(b[at]) ? uint8_t(b[at]) : 256;
  *height = uint8_t(b[at + 1]) ? uint8_t(b[at + 1]) : 256;
  return true;
}

bool metafileSize(std::string_view b, int* width, int* height) {
  *width = *height = 0;
  int64_t w = 0, h = 0;
  if (b.size() >= 88 && u32(b, 0) == 1 && u32(b, 40) == 0x464D4520) {
    // Enhanced metafile: the frame rectangle at offset 24, in 0.01 mm.
    int64_t fw = int64_t(i32(b, 32)) - i32(b, 24);
    int64_t fh = int64_t(i32(b, 36)) - i32(b, 28);
    w = fw * kScreenPixelsPerInch / 2540;
    h = fh * kScreenPixelsPerInch / 2540;
  } else if (b.size() >= 22 && u32(b, 0) == 0x9AC6CDD7) {
    // Placeable metafile: bounding box at 6, units per inch at 14.
    int inch = u16(b, 14);
    if (inch == 0) return false;
    w = (int64_t(i16(b, 10)) - i16(b, 6)) * kScreenPixelsPerInch / inch;
    h = (int64_t(i16(b, 12)) - i16(b, 8)) * kScreenPixelsPerInch / inch;
  } else {
    return false;
  }
  if (!plausible(w, h)) return false;
  *width = int(w);
  *height = int(h);
  return true;
}

// The size readers' results are ignored: an unreadable header leaves 0x0, but the bytes are still
// kept. None returns an empty Graphic without bytes.
Graphic Graphic::fromFileBytes(GraphicKind kind, std::string bytes) {
  Graphic g;
  g.kind_ = kind;
  switch (kind) {
    case GraphicKind::Bitmap: bmpSize(bytes, &g.width_, &g.height_); break;
    case GraphicKind::Icon: icoSize(bytes, &g.width_, &g.height_); break;
    case GraphicKind::Metafile: metafileSize(bytes, &g.width_, &g.height_); break;
    case GraphicKind::None: return Graphic();
  }
  g.bytes_ = std::make_shared<const std::string>(std::move(bytes));
  return g;
}

namespace {

// The graphic of a picture's "Data" bytes, or the reason they cannot be read.
struct PictureRead {
  Graphic graphic;
  const char* fault = nullptr;
};

// After the name, TBitmap has a 32-bit length and then that many bytes, and TIcon takes all
// remaining bytes. TMetafile's 32-bit length counts itself, so a length of 4 or less gives empty
// bytes. An unknown class name gives an empty Graphic and no fault.
PictureRead readPictureData(std::string_view data) {
  if (data.empty()) return {{}, "Picture data holds no class name"};
  size_t nameLength = uint8_t(data[0]);
  // data is not empty here, so size() - 1 cannot wrap.
  if (data.size() - 1 < nameLength) return {{}, "Picture data ends inside its class name"};
  std::string_view name = data.substr(1, nameLength);
  std::string_view rest = data.substr(1 + nameLength);
  if (name == "TBitmap") {
    if (rest.size() < 4) return {{}, "Bitmap data ends before its length"};
    int32_t n = i32(rest, 0);
    if (n < 0 || uint64_t(n) > rest.size() - 4) return {{}, "Bitmap data is shorter than its length"};
    return {Graphic::fromFileBytes(GraphicKind::Bitmap, std::string(rest.substr(4, size_t(n))))};
  }
  if (name == "TIcon") return {Graphic::fromFileBytes(GraphicKind::Icon, std::string(rest))};
  if (name == "TMetafile") {
    if (rest.size() < 4) return {{}, "Metafile data ends before its length"};
    int32_t n = i32(rest, 0);
    if (n <= 4) return {Graphic::fromFileBytes(GraphicKind::Metafile, std::string())};
    // n is above 4 here, so n - 4 is the payload length, and rest.size() was checked to be at
    // least 4.
    if (uint64_t(n) - 4 > rest.size() - 4) return {{}, "Metafile data is shorter than its length"};
    return {Graphic::fromFileBytes(GraphicKind::Metafile, std::string(rest.substr(4, size_t(n) - 4)))};
  }
  return {};
}

}  // namespace

Graphic Graphic::fromPictureData(std::string_view data) {
  PictureRead read = readPictureData(data);
  if (read.fault) throw EReadError(read.fault);
  return std::move(read.graphic);
}

std::optional<Graphic> Graphic::tryFromPictureData(std::string_view data) {
  PictureRead read = readPictureData(data);
  if (read.fault) return std::nullopt;
  return std::move(read.graphic);
}

// The metafile length adds 4 for its own field, so 100 bytes are written with length 104. None
// gives an empty string.
std::string Graphic::toPictureData() const {
  std::string out;
  auto name = [&](const char* n) {
    out.push_back(char(std::strlen(n)));
    out += n;
  };
  std::string_view b = bytes();
  switch (kind_) {
    case GraphicKind::None: return out;
    case GraphicKind::Bitmap:
      name("TBitmap");
      putI32(out, int32_t(b.size()));
      break;
    case GraphicKind::Icon: name("TIcon"); break;
    case GraphicKind::Metafile:
      name("TMetafile");
      putI32(out, int32_t(b.size() + 4));
      break;
  }
  out += b;
  return out;
}

}  // namespace clavo
