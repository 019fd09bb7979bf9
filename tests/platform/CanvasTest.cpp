/*
 * Tests that the base canvas builds 3D frames and patterned fills out of fillRect. Tests that the
 * recording canvas logs each drawing call with the pen, brush, copy mode, clip and font it uses.
 * Tests that system colours resolve to RGB through a table. PixelCanvas keeps one letter per
 * pixel, so a test can compare the drawn picture row by row; the calls it does not draw do
 * nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "clavo/platform/Canvas.h"
#include "clavo/platform/RecordingCanvas.h"

using namespace clavo;
using namespace clavo::colors;

namespace {

// A tiny in-memory canvas: enough to check the geometry that the base class
// builds from fillRect (frames, brush patterns).
class PixelCanvas : public Canvas {
 public:
  // Pixels are kept row by row, one char each, and start as '.' so that untouched pixels show in
  // rows().
  PixelCanvas(int w, int h) : w_(w), h_(h), pixels_(size_t(w * h), '.') {}

  void fillRect(const Rect& r) override {
    // Right and Bottom are exclusive: {1,0,4,2} covers x from 1 to 3 and y from 0 to 1.
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        if (brush().style == BrushStyle::Clear) continue;
        // The 8 by 8 pattern is indexed by canvas coordinates masked to 0..7, not by the offset
        // within r, so a fill keeps one alignment wherever it starts; pixel (3,1) reads entry
        // 1*8+3 = 11.
        Color c = brush().style == BrushStyle::Pattern ? brush().pattern[size_t((y & 7) * 8 + (x & 7))] : brush().color;
        put(x, y, c);
      }
  }
  void rectangle(const Rect&) override {}
  void line(Point, Point) override {}
  void setPixel(Point p, Color c) override { put(p.X, p.Y, c); }
  void stretchDraw(const Rect&, const Graphic&) override {}
  TextMeasurer& measurer() override { return m_; }

  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int y = 0; y < h_; ++y) out.push_back(pixels_.substr(size_t(y * w_), size_t(w_)));
    return out;
  }

 protected:
  void drawTextLine(const TextLine&, int, const std::optional<Rect>&) override {}

 private:
  // Colours are written as letters: clRed 'A', clBlue 'B', others '?'.
  void put(int x, int y, Color c) {
    // Writes outside the canvas are dropped, so a frame or fill larger than it still works.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    pixels_[size_t(y * w_ + x)] = c == clRed ? 'A' : c == clBlue ? 'B' : '?';
  }
  int w_, h_;
  std::string pixels_;
  FixedTextMeasurer m_;
};

TEST(Canvas, Frame3DPutsTopLeftAndBottomRightEdgesLikeThePlatform) {
  PixelCanvas c(7, 6);
  Rect r{0, 0, 7, 6};
  // A width-2 frame puts the first colour on the top and left edges and the second on the bottom
  // and right, then shrinks r by the width on every side: {0,0,7,6} becomes {2,2,5,4}.
  c.frame3D(r, clRed, clBlue, 2);
  EXPECT_EQ(r, (Rect{2, 2, 5, 4}));
  EXPECT_EQ(c.rows(), (std::vector<std::string>{
                          "AAAAAAB",
                          "AAAAABB",
                          "AA...BB",
                          "AA...BB",
                          "ABBBBBB",
                          "BBBBBBB",
                      }));
}

TEST(Canvas, Frame3DKeepsTheBrush) {
  PixelCanvas c(4, 4);
  c.setBrush(Brush::clear());
  Rect r{0, 0, 4, 4};
  // frame3D fills its edges through fillRect, so it needs a brush of its own; the caller's clear
  // brush must be back afterwards.
  c.frame3D(r, clRed, clBlue, 1);
  EXPECT_EQ(c.brush().style, BrushStyle::Clear);
}

TEST(Canvas, CheckerBrushIsAlignedToTheCanvasOrigin) {
  PixelCanvas c(4, 2);
  c.setBrush(Brush::checker(clBlue, clRed));
  c.fillRect({1, 0, 4, 2});
  // Column 0 stays '.'. From column 1 on, the first colour falls where x+y is odd and the second
  // where it is even, because the pattern is aligned to the canvas origin.
  EXPECT_EQ(c.rows(), (std::vector<std::string>{".BAB", ".ABA"}));
}

TEST(RecordingCanvas, LogsCallsWithTheStateTheyUse) {
  RecordingCanvas c;
  Rect r{0, 0, 40, 40};
  // This shrinks r to {2,2,38,38}, which is why the following fillRect logs those bounds.
  c.frame3D(r, clBtnHighlight, clBtnShadow, 2);
  c.setBrush(Brush::checker(clWindow, clBtnHighlight));
  c.fillRect(r);
  c.setCopyMode(CopyMode::SrcAnd);
  c.stretchDraw({4, 4, 38, 38}, Graphic());
  c.setPen({clRed, 1, true, PenMode::NotXor});
  c.rectangle({1, 2, 3, 4});
  c.setClipRect(Rect{0, 0, 10, 10});
  Rect t{2, 2, 38, 38};
  // DT_CALCRECT ($00000400) makes drawText measure and grow t instead of drawing; the log shows
  // the rectangle as it was passed in.
  c.drawText("&Key"_ansi, t, DT_CALCRECT);
  EXPECT_EQ(t, (Rect{2, 2, 26, 13}));
  Rect u{0, 0, 9, 9};
  // UTF-16 text is logged as UTF-8, so é appears as the bytes C3 A9.
  c.drawText(u"\u00e9", u, DT_SINGLELINE);
  EXPECT_EQ(c.calls(), (std::vector<std::string>{
                           "frame3D(0,0,40,40) $80000014/$80000010 x2",
                           "fillRect(2,2,38,38) checker $80000005/$80000014",
                           "stretchDraw(4,4,38,38) none 0x0 SRCAND",
                           "rectangle(1,2,3,4) pen $000000FF w1 notxor checker $80000005/$80000014",
                           "clip(0,0,10,10)",
                           "drawText(2,2,38,38) \"&Key\" flags=$00000400 font \"MS Sans Serif\" -11 $80000008",
                           "drawText(0,0,9,9) \"\xC3\xA9\" flags=$00000020 font \"MS Sans Serif\" -11 $80000008",
                       }));
}

TEST(Color, SystemColoursResolveThroughTheTable) {
  EXPECT_EQ(colorToRgb(clBtnFace), makeRgb(212, 208, 200));
  EXPECT_EQ(colorToRgb(clBtnHighlight), makeRgb(255, 255, 255));
  EXPECT_EQ(colorToRgb(clBtnShadow), makeRgb(128, 128, 128));
  EXPECT_EQ(colorToRgb(clWindow), makeRgb(255, 255, 255));
  EXPECT_EQ(colorToRgb(clRed), makeRgb(255, 0, 0));
  EXPECT_EQ(colorToRgb(systemColor(200)), 0u);  // outside the table
  EXPECT_EQ(colorToRgb(clNone), 0xFFFFFFu);
  // XOR with $808080 flips the top bit of each channel: 212, 208 and 200 become 84, 80 and 72.
  EXPECT_EQ(colorToRgb(clBtnFace) ^ 0x808080u, makeRgb(84, 80, 72));
}

}  // namespace
