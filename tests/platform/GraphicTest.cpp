/*
 * Tests size detection for bitmap and icon headers, and the round trip of picture data. In that
 * stream form, a length byte and a class name come before a payload that depends on the kind.
 * Helpers build each byte layout by hand in little-endian order, so a test controls every field.
 * bmpSize and icoSize report failure as false with both sizes zeroed. fromPictureData throws
 * EReadError on truncated data, and tryFromPictureData returns nothing for the same data.
 */
#include <gtest/gtest.h>

#include <string>

#include "clavo/platform/Error.h"
#include "clavo/platform/Graphic.h"

using namespace clavo;

namespace {

// Appends v as four little-endian bytes, lowest first, as the formats below store their integers.
void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char(v >> 8));
}

// Builds the 54-byte start of a 24-bit bitmap: a 14-byte file header whose pixel offset is 54,
// then a 40-byte info header. The trailing 24 zero bytes leave compression, image size, resolution
// and palette counts at 0.
std::string bmpHeader(int32_t w, int32_t h) {
  std::string s = "BM";
  put32(s, 0);
  put32(s, 0);
  put32(s, 54);
  put32(s, 40);
  put32(s, uint32_t(w));
  put32(s, uint32_t(h));
  put16(s, 1);
  put16(s, 24);
  s.append(24, '\0');
  return s;
}

// Builds an icon directory: a 6-byte header (reserved 0, type 1, entry count) and one 16-byte
// entry per size. A size of 256 is stored as 0 in the width and height bytes, and the other 14
// bytes are zero.
std::string icoWith(std::initializer_list<std::pair<int, int>> sizes) {
  std::string s;
  put16(s, 0);
  put16(s, 1);
  put16(s, uint16_t(sizes.size()));
  for (auto [w, h] : sizes) {
    s.push_back(char(w == 256 ? 0 : w));
    s.push_back(char(h == 256 ? 0 : h));
    s.append(14, '\0');
  }
  return s;
}

std::string pictureData(const std::string& cls, const std::string& payload) {
  return std::string(1, char(cls.size())) + cls + payload;
}

TEST(Graphic, BitmapSizesFromTheHeader) {
  int w, h;
  EXPECT_TRUE(bmpSize(bmpHeader(32, 16), &w, &h));
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16);
  // A negative height marks a top-down bitmap; the reported height is its magnitude.
  EXPECT_TRUE(bmpSize(bmpHeader(5, -7), &w, &h));  // top-down
  EXPECT_EQ(h, 7);
  // A 12-byte core header stores width and height as 16-bit fields right after its size, here 9 by
  // 4.
  std::string core = "BM";
  core.append(12, '\0');
  put32(core, 12);
  put16(core, 9);
  put16(core, 4);
  put16(core, 1);
  put16(core, 24);
  EXPECT_TRUE(bmpSize(core, &w, &h));
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 4);
}

TEST(Graphic, DamagedHeadersGiveNoSize) {
  int w = -1, h = -1;
  // In order: empty input, the magic alone, a header cut at 30 of its 54 bytes, a wrong magic, a
  // zero width, and a width of 100000.
  const std::string damaged[] = {
      "", "BM", bmpHeader(32, 16).substr(0, 30), "XX" + bmpHeader(1, 1).substr(2), bmpHeader(0, 5),
      bmpHeader(100000, 5),
  };
  for (auto& bytes : damaged) {
    EXPECT_FALSE(bmpSize(bytes, &w, &h));
    // Failure resets both outputs to 0 instead of leaving them at -1.
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
  EXPECT_FALSE(icoSize(icoWith({{16, 16}}).substr(0, 10), &w, &h));  // entry cut off
  EXPECT_FALSE(icoSize("", &w, &h));
}

TEST(Graphic, IconPrefersTheLargeIconEntry) {
  int w, h;
  EXPECT_TRUE(icoSize(icoWith({{16, 16}, {32, 32}, {48, 48}}), &w, &h));
  EXPECT_EQ(w, 32);
  // With no 32 by 32 entry, this directory yields 256 by 256, which the entry stores as 0 bytes.
  EXPECT_TRUE(icoSize(icoWith({{256, 256}, {16, 16}}), &w, &h));
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
}

TEST(Graphic, PictureDataRoundTripsEachKind) {
  std::string bmp = bmpHeader(32, 16);
  std::string bitmapData = pictureData("TBitmap", "");
  // A bitmap payload is a 4-byte length followed by that many bytes of the file.
  put32(bitmapData, uint32_t(bmp.size()));
  bitmapData += bmp;
  Graphic g = Graphic::fromPictureData(bitmapData);
  EXPECT_EQ(g.kind(), GraphicKind::Bitmap);
  EXPECT_EQ(g.width(), 32);
  EXPECT_EQ(g.height(), 16);
  EXPECT_EQ(g.toPictureData(), bitmapData);
  std::optional<Graphic> tried = Graphic::tryFromPictureData(bitmapData);
  ASSERT_TRUE(tried);
  EXPECT_EQ(tried->toPictureData(), bitmapData);
  EXPECT_EQ(tried->width(), 32);

  std::string iconData = pictureData("TIcon", icoWith({{32, 32}}));
  Graphic icon = Graphic::fromPictureData(iconData);
  EXPECT_EQ(icon.kind(), GraphicKind::Icon);
  EXPECT_EQ(icon.width(), 32);
  EXPECT_EQ(icon.toPictureData(), iconData);

  // Placeable header: key and handle, then bounds left 0, top 0, right 2000, bottom 1000 in units
  // of which 1000 make an inch, then 4 reserved bytes and a 2-byte checksum left at 0.
  std::string wmf;  // placeable metafile, 2 by 1 inches
  put32(wmf, 0x9AC6CDD7);
  put16(wmf, 0);
  put16(wmf, 0);
  put16(wmf, 0);
  put16(wmf, 2000);
  put16(wmf, 1000);
  put16(wmf, 1000);
  wmf.append(6, '\0');
  std::string metaData = pictureData("TMetafile", "");
  // Unlike the bitmap's, the metafile's stored length counts its own 4 bytes: 22 + 4 = 26.
  put32(metaData, uint32_t(wmf.size() + 4));
  metaData += wmf;
  Graphic meta = Graphic::fromPictureData(metaData);
  EXPECT_EQ(meta.kind(), GraphicKind::Metafile);
  // At 96 pixels per inch, bounds of 2 by 1 inches give 192 by 96.
  EXPECT_EQ(meta.width(), 192);
  EXPECT_EQ(meta.height(), 96);
  EXPECT_EQ(meta.toPictureData(), metaData);
}

TEST(Graphic, EmptyAndUnknownPictures) {
  // A zero length gives an empty bitmap that still writes back as the same bytes.
  std::string emptyBitmap = pictureData("TBitmap", std::string(4, '\0'));
  Graphic g = Graphic::fromPictureData(emptyBitmap);
  EXPECT_EQ(g.kind(), GraphicKind::Bitmap);
  EXPECT_TRUE(g.isEmpty());
  EXPECT_EQ(g.toPictureData(), emptyBitmap);
  EXPECT_EQ(Graphic::fromPictureData(pictureData("TJPEGImage", "xyz")).kind(), GraphicKind::None);
  // A stored metafile length of 3 with nothing after it gives an empty graphic, not an error.
  EXPECT_TRUE(Graphic::fromPictureData(pictureData("TMetafile", std::string("\x03\0\0\0", 4))).isEmpty());
}

TEST(Graphic, TruncatedPictureDataFailsWithAReadError) {
  std::string longer = pictureData("TBitmap", "");
  put32(longer, 1000);
  longer += "BM";
  std::string negative = pictureData("TBitmap", "");
  put32(negative, 0xFFFFFFFF);
  // In order: no bytes at all, a 7-character name with only 4 characters present, a length cut to
  // 2 bytes, a length of 1000 with 2 bytes behind it, and a length of $FFFFFFFF.
  const std::string bad[] = {"", std::string(1, '\x07') + "TBit", pictureData("TBitmap", "\x01\x02"), longer,
                             negative};
  for (auto& bytes : bad) {
    EXPECT_THROW(Graphic::fromPictureData(bytes), EReadError);
    EXPECT_FALSE(Graphic::tryFromPictureData(bytes)) << bytes;
  }
}

}  // namespace
