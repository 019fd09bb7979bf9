/*
 * Tests QtCanvas by painting into QImages and reading single pixels back, along with the QtConvert
 * helpers for regions and fonts. A global gtest environment creates the QGuiApplication that fonts
 * and painting need before any test runs. bmpRow builds a tiny BMP file in memory, and stretched
 * draws a Graphic across a 12 x 4 image, so copy modes and transparency can be checked at known
 * pixels. Rect values are left, top, right, bottom, with the right and bottom edges lying outside.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "clavo/platform/BandedRegion.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtConvert.h"

using namespace clavo;
using namespace clavo::colors;
using clavo::qt::QtCanvas;

namespace {

class QtApplication : public testing::Environment {
 public:
  void SetUp() override {
    // argc and argv are static because QGuiApplication keeps using them for as long as it exists.
    static int argc = 1;
    static char name[] = "platform_qt_tests";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QGuiApplication> app_;
};
// Registered during static initialisation, so the application exists before the first test; gtest
// owns the environment and deletes it.
const auto* const kApp = testing::AddGlobalTestEnvironment(new QtApplication);

QImage blank(int w, int h, QColor c = Qt::white) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }
// Expected colours go through the same conversion the canvas uses, so system colours such as
// clBtnHighlight compare equal.
QColor rgbOf(Color c) { return qt::toQColor(c); }

// A 24-bit bottom-up BMP file of one row.
std::string bmpRow(std::initializer_list<QColor> pixels) {
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i) & 0xFF));
  };
  int w = int(pixels.size());
  // Each BMP row is padded to a multiple of four bytes: three pixels take 9 bytes, padded to 12.
  int stride = (w * 3 + 3) & ~3;
  // A 14-byte file header with the total size and the pixel offset 54, then a 40-byte info header
  // with the width, a height of 1 and the image size.
  std::string s = "BM";
  put32(s, uint32_t(54 + stride));
  put32(s, 0);
  put32(s, 54);
  put32(s, 40);
  put32(s, uint32_t(w));
  put32(s, 1);
  s += std::string("\x01\x00\x18\x00", 4);
  put32(s, 0);
  put32(s, uint32_t(stride));
  put32(s, 2835);
  put32(s, 2835);
  put32(s, 0);
  put32(s, 0);
  // Pixels are stored in blue, green, red order.
  for (const QColor& c : pixels) {
    s.push_back(char(c.blue()));
    s.push_back(char(c.green()));
    s.push_back(char(c.red()));
  }
  s.append(size_t(stride - w * 3), '\0');
  return s;
}

TEST(QtCanvas, BevelFrameColoursTheEdgesAndShrinksTheRectangle) {
  QImage img = blank(20, 12, Qt::red);
  QPainter p(&img);
  QtCanvas c(p);
  Rect r{0, 0, 20, 12};
  // A 2-pixel bevel moves every edge of r inward by 2.
  c.frame3D(r, clBtnHighlight, clBtnShadow, 2);
  p.end();
  EXPECT_EQ(r, (Rect{2, 2, 18, 10}));
  QColor hi = rgbOf(clBtnHighlight), sh = rgbOf(clBtnShadow);
  EXPECT_EQ(at(img, 0, 0), hi);
  EXPECT_EQ(at(img, 18, 0), hi);
  EXPECT_EQ(at(img, 19, 0), sh);  // top-right corner belongs to the shadow
  EXPECT_EQ(at(img, 0, 11), sh);  // so does the bottom-left one
  EXPECT_EQ(at(img, 1, 1), hi);
  EXPECT_EQ(at(img, 18, 10), sh);
  EXPECT_EQ(at(img, 2, 2), QColor(Qt::red));
  EXPECT_EQ(at(img, 17, 9), QColor(Qt::red));
}

TEST(QtCanvas, CheckerPatternFillFollowsTheCanvasOrigin) {
  QImage img = blank(10, 10);
  QPainter p(&img);
  QtCanvas c(p);
  // The checker is aligned to the canvas origin, not to the rectangle: it is blue where x + y is
  // even and red where it is odd, as (1,1), (2,1), (4,6) and (8,3) show.
  c.setBrush(Brush::checker(clRed, clBlue));
  c.fillRect({1, 1, 9, 9});
  p.end();
  EXPECT_EQ(at(img, 0, 0), QColor(Qt::white));  // outside the fill
  EXPECT_EQ(at(img, 1, 1), QColor(Qt::blue));   // x, y both odd
  EXPECT_EQ(at(img, 2, 1), QColor(Qt::red));
  EXPECT_EQ(at(img, 4, 6), QColor(Qt::blue));
  EXPECT_EQ(at(img, 8, 3), QColor(Qt::red));
  // The right and bottom edges lie outside the fill.
  EXPECT_EQ(at(img, 9, 9), QColor(Qt::white));
}

TEST(QtCanvas, DiagCrossHatchLeavesTheGroundBetweenItsLines) {
  QImage img = blank(8, 8);
  QPainter p(&img);
  QtCanvas c(p);
  // The hatch lines are drawn and the ground between them is left alone, so white shows at (1,3).
  c.setBrush(Brush::diagCross(clBlack));
  c.fillRect({0, 0, 8, 8});
  p.end();
  EXPECT_EQ(at(img, 3, 3), QColor(Qt::black));
  EXPECT_EQ(at(img, 0, 7), QColor(Qt::black));
  EXPECT_EQ(at(img, 1, 3), QColor(Qt::white));
}

// The graphic stretched over a 12 x 4 image of the ground colour.
QImage stretched(const Graphic& g, CopyMode mode, QColor ground) {
  QImage img = blank(12, 4, ground);
  QPainter p(&img);
  QtCanvas c(p);
  c.setCopyMode(mode);
  c.stretchDraw({0, 0, 12, 4}, g);
  p.end();
  return img;
}

TEST(QtCanvas, StretchDrawCopiesOrAndsTheBitmap) {
  Graphic g = Graphic::fromFileBytes(GraphicKind::Bitmap, bmpRow({Qt::black, Qt::white, QColor(0, 255, 255)}));
  ASSERT_EQ(g.width(), 3);
  const QColor ground(200, 100, 50);
  for (CopyMode mode : {CopyMode::SrcAnd, CopyMode::SrcCopy}) {
    const QImage img = stretched(g, mode, ground);
    // Three source pixels stretched over 12 columns give each pixel four: x 0-3 black, 4-7 white,
    // 8-11 cyan.
    EXPECT_EQ(at(img, 1, 2), QColor(Qt::black));
    // SrcAnd combines each channel with AND: white leaves the ground, and cyan gives (200&0,
    // 100&255, 50&255) = (0,100,50).
    if (mode == CopyMode::SrcAnd) {
      EXPECT_EQ(at(img, 5, 1), ground);                // white leaves it as it was
      EXPECT_EQ(at(img, 10, 3), QColor(0, 100, 50));   // cyan takes out the red
    } else {
      EXPECT_EQ(at(img, 5, 1), QColor(Qt::white));
      EXPECT_EQ(at(img, 10, 3), QColor(0, 255, 255));
    }
  }
}

// A transparent bitmap cuts out the colour of its bottom-left pixel (here
// the first of the row, red) whatever the copy mode; the rest is copied.
TEST(QtCanvas, TransparentBitmapsCutOutTheirTransparentColour) {
  // Red at both ends and blue in the middle: columns 0-3 and 8-11 show the ground, and 4-7 show
  // the blue.
  Graphic g = Graphic::fromFileBytes(GraphicKind::Bitmap, bmpRow({Qt::red, QColor(40, 40, 200), Qt::red}));
  g.setTransparent(true);
  const QColor ground(200, 210, 50);
  for (CopyMode mode : {CopyMode::SrcAnd, CopyMode::SrcCopy}) {
    const QImage img = stretched(g, mode, ground);
    EXPECT_EQ(at(img, 1, 2), ground);
    EXPECT_EQ(at(img, 5, 1), QColor(40, 40, 200));
    EXPECT_EQ(at(img, 10, 3), ground);
  }
}

TEST(QtCanvas, IconsDrawThroughTheirAlphaAndMetafilesNotAtAll) {
  QImage icon(32, 32, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  // The top half is opaque green; the bottom half stays fully transparent.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) icon.setPixelColor(x, y, Qt::green);
  QByteArray ico;
  QBuffer buffer(&ico);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(icon.save(&buffer, "ICO"));
  Graphic g = Graphic::fromFileBytes(GraphicKind::Icon, ico.toStdString());
  ASSERT_EQ(g.width(), 32);
  QImage img = blank(32, 32, Qt::red);
  QPainter p(&img);
  QtCanvas c(p);
  c.setCopyMode(CopyMode::SrcAnd);
  // Icons are blended by alpha, so SrcAnd does not darken them: the top half becomes green and the
  // bottom keeps the red ground.
  c.stretchDraw({0, 0, 32, 32}, g);
  // Metafile graphics are not drawn at all, so this call must change no pixel.
  c.stretchDraw({0, 0, 32, 32}, Graphic::fromFileBytes(GraphicKind::Metafile, std::string(100, 'x')));
  p.end();
  EXPECT_EQ(at(img, 5, 5), QColor(Qt::green));
  EXPECT_EQ(at(img, 5, 25), QColor(Qt::red));
}

TEST(QtCanvas, LabelTextUnderlinesItsMnemonicAndStaysInsideItsRectangle) {
  QImage img = blank(120, 40);
  QPainter p(&img);
  QtCanvas c(p);
  Font f;
  // A negative height is a pixel size: 20 pixels.
  f.height = -20;
  f.color = clBlack;
  c.setFont(f);
  c.setBrush(Brush::clear());
  qt::QtTextMeasurer m;
  const QFontMetrics& fm = m.fontMetrics(f);
  int wWidth = fm.horizontalAdvance("W");
  int lineHeight = fm.height();
  // The rectangle is one line high, so the text after the line break is clipped.
  Rect r{0, 0, 120, lineHeight};  // one line: the second is clipped away
  // The & marks W as the mnemonic: W is drawn underlined and the & itself is not shown.
  c.drawText("&Wx\r\nhidden"_ansi, r, 0);
  p.end();
  // The underline row is the baseline plus the font's underline offset, with at least one pixel of
  // offset.
  int underlineY = fm.ascent() + std::max(1, fm.underlinePos());
  int dark = 0;
  for (int x = 0; x < wWidth; ++x) dark += at(img, x, underlineY) == QColor(Qt::black);
  EXPECT_EQ(dark, wWidth);
  // The check starts one pixel past W, so the underline may reach into the next column without
  // failing.
  for (int x = wWidth + 1; x < 120; ++x) EXPECT_EQ(at(img, x, underlineY), QColor(Qt::white)) << x;
  bool glyph = false;
  for (int y = 0; y < fm.ascent(); ++y)
    for (int x = 0; x < wWidth; ++x) glyph |= at(img, x, y).lightness() < 100;
  EXPECT_TRUE(glyph);
  for (int y = lineHeight; y < 40; ++y)
    for (int x = 0; x < 120; ++x) ASSERT_EQ(at(img, x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(QtCanvas, NotXorRectangleDrawnTwiceRestoresThePicture) {
  QImage img = blank(10, 8);
  img.setPixelColor(4, 0, Qt::black);
  QImage before = img;
  QPainter p(&img);
  QtCanvas c(p);
  // NotXor sets each pixel to NOT(pen XOR pixel): with a black pen, white becomes black and black
  // becomes white, and a second pass undoes the first.
  c.setPen({clBlack, 1, true, PenMode::NotXor});
  c.setBrush(Brush::clear());
  c.rectangle({0, 0, 10, 8});
  QImage once = img.copy();
  c.rectangle({0, 0, 10, 8});
  p.end();
  EXPECT_EQ(once.pixelColor(0, 0), QColor(Qt::black));  // corners touched once
  EXPECT_EQ(once.pixelColor(9, 7), QColor(Qt::black));
  EXPECT_EQ(once.pixelColor(4, 0), QColor(Qt::white));  // black turns white
  EXPECT_EQ(once.pixelColor(5, 4), QColor(Qt::white));  // interior untouched
  EXPECT_EQ(img, before);
}

TEST(QtCanvas, LinesLeaveOutTheirEndPointAndClipHoldsBack) {
  QImage img = blank(10, 10);
  QPainter p(&img);
  QtCanvas c(p);
  c.setPen({clRed, 1, true, PenMode::Copy});
  // The end point (5,5) is not drawn.
  c.line({0, 0}, {5, 5});
  // Only columns 0-4 may be painted, so the blue fill of rows 8-9 stops before x 5.
  c.setClipRect(Rect{0, 0, 5, 10});
  c.setBrush(Brush::solid(clBlue));
  c.fillRect({0, 8, 10, 10});
  c.setClipRect(std::nullopt);
  // The clip is removed before this pixel at column 9 is drawn; clLime is pure green.
  c.setPixel({9, 0}, clLime);
  p.end();
  EXPECT_EQ(at(img, 4, 4), QColor(Qt::red));
  EXPECT_EQ(at(img, 5, 5), QColor(Qt::white));
  EXPECT_EQ(at(img, 4, 9), QColor(Qt::blue));
  EXPECT_EQ(at(img, 5, 9), QColor(Qt::white));
  EXPECT_EQ(at(img, 9, 0), QColor(Qt::green));
}

TEST(QtConvert, RegionBecomesTheSameQRegion) {
  // A 100 x 50 rectangle with a hole from 10 to 20: one band above the hole, two rectangles beside
  // it and one band below make four rectangles.
  Region r = Region(Rect{0, 0, 100, 50}).xored(Region(Rect{10, 10, 20, 20}));
  QRegion q = qt::toQRegion(r);
  EXPECT_EQ(q.rectCount(), 4);
  EXPECT_TRUE(q.contains(QPoint(5, 15)));
  EXPECT_FALSE(q.contains(QPoint(15, 15)));
  EXPECT_EQ(q.boundingRect(), QRect(0, 0, 100, 50));
}

TEST(QtConvert, FontHeightsMapToPixelSizes) {
  Font f;
  f.height = -24;
  f.style = fsBold | fsItalic;
  QFont q = qt::toQFont(f);
  // A height of -24 maps to a 24-pixel font.
  EXPECT_EQ(q.pixelSize(), 24);
  EXPECT_TRUE(q.bold());
  EXPECT_TRUE(q.italic());
  // A positive height must be matched by the measured line height, within 2 pixels.
  f.height = 30;
  qt::QtTextMeasurer m;
  EXPECT_NEAR(m.metrics(f).height, 30, 2);
}

}  // namespace
