#pragma once
// A canvas that draws nothing and logs every call as one line of text, for
// tests of painting code. Text is measured with a FixedTextMeasurer.
#include <string>
#include <vector>

#include "clavo/platform/Canvas.h"

namespace clavo {

class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(int charWidth = 8) : measurer_(charWidth) {}

  // One line per call, for example
  //   fillRect(0,0,40,40) solid $8000000F
  //   frame3D(0,0,40,40) $80000014/$80000010 x2
  //   stretchDraw(2,2,38,38) bitmap 32x16 SRCAND
  //   drawText(2,2,38,38) "&Label" flags=$00000000 font "MS Sans Serif" -11 $80000008
  const std::vector<std::string>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }

  void setClipRect(std::optional<Rect> clip) override;
  void fillRect(const Rect& r) override;
  void rectangle(const Rect& r) override;
  void line(Point from, Point to) override;
  void setPixel(Point p, Color c) override;
  void stretchDraw(const Rect& r, const Graphic& g) override;
  void frame3D(Rect& r, Color topLeft, Color bottomRight, int width) override;
  using Canvas::drawText;
  int drawText(AnsiView ansiText, Rect& r, uint32_t flags) override;
  // Logged like the 8-bit form, the text in UTF-8.
  int drawText(std::u16string_view text, Rect& r, uint32_t flags) override;
  TextMeasurer& measurer() override { return measurer_; }

  static std::string describe(const Rect& r);
  static std::string describe(Color c);
  static std::string describe(const Brush& b);
  static std::string describe(const Pen& p);

 protected:
  void drawTextLine(const TextLine&, int, const std::optional<Rect>&) override {}

 private:
  void logText(std::string_view shown, const Rect& r, uint32_t flags);
  FixedTextMeasurer measurer_;
  std::vector<std::string> calls_;
};

}  // namespace clavo
