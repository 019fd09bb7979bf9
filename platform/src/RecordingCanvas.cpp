/*
 * Records each drawing call as a line of text in calls_, describing rectangles, colors, brushes,
 * pens, graphics and text flags. Clipping and both drawText overloads also pass through to Canvas.
 * Fill, rectangle, line, pixel, stretchDraw and frame3D only record.
 */
#include "clavo/platform/RecordingCanvas.h"

#include <cstdio>

#include "clavo/platform/CodePage.h"

namespace clavo {

// Gives "(left,top,right,bottom)", for example (0,0,10,5). A comma is added once text holds more
// than the opening parenthesis.
std::string RecordingCanvas::describe(const Rect& r) {
  std::string text = "(";
  for (int edge : {r.Left, r.Top, r.Right, r.Bottom}) {
    if (text.size() > 1) text += ',';
    text += std::to_string(edge);
  }
  text += ')';
  return text;
}

// Writes eight upper-case hex digits after '$', so 255 gives $000000FF.
std::string RecordingCanvas::describe(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", unsigned(c));
  return buf;
}

std::string RecordingCanvas::describe(const Brush& b) {
  switch (b.style) {
    case BrushStyle::Solid: return "solid " + describe(b.color);
    case BrushStyle::Clear: return "clear";
    case BrushStyle::DiagCross: return "diagCross " + describe(b.color);
    // A pattern is called "checker" only when rebuilding a checker from its first two entries
    // reproduces it exactly; otherwise it is just "pattern".
    case BrushStyle::Pattern: {
      Color back = b.pattern[1], fore = b.pattern[0];
      if (Brush::checker(back, fore).pattern == b.pattern)
        return "checker " + describe(back) + "/" + describe(fore);
      return "pattern";
    }
  }
  return "?";
}

std::string RecordingCanvas::describe(const Pen& p) {
  if (!p.visible) return "pen clear";
  return "pen " + describe(p.color) + " w" + std::to_string(p.width) + (p.mode == PenMode::NotXor ? " notxor" : "");
}

void RecordingCanvas::setClipRect(std::optional<Rect> clip) {
  Canvas::setClipRect(clip);
  calls_.push_back(clip ? "clip" + describe(*clip) : "clip none");
}

void RecordingCanvas::fillRect(const Rect& r) { calls_.push_back("fillRect" + describe(r) + " " + describe(brush())); }

void RecordingCanvas::rectangle(const Rect& r) {
  calls_.push_back("rectangle" + describe(r) + " " + describe(pen()) + " " + describe(brush()));
}

void RecordingCanvas::line(Point a, Point b) {
  calls_.push_back("line(" + std::to_string(a.X) + "," + std::to_string(a.Y) + "-" + std::to_string(b.X) + "," +
                   std::to_string(b.Y) + ") " + describe(pen()));
}

void RecordingCanvas::setPixel(Point p, Color c) {
  calls_.push_back("pixel(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ") " + describe(c));
}

void RecordingCanvas::stretchDraw(const Rect& r, const Graphic& g) {
  const char* kind = "none";
  switch (g.kind()) {
    case GraphicKind::None: break;
    case GraphicKind::Bitmap: kind = "bitmap"; break;
    case GraphicKind::Icon: kind = "icon"; break;
    case GraphicKind::Metafile: kind = "metafile"; break;
  }
  calls_.push_back("stretchDraw" + describe(r) + " " + kind + " " + std::to_string(g.width()) + "x" +
                   std::to_string(g.height()) + (copyMode() == CopyMode::SrcAnd ? " SRCAND" : " SRCCOPY") +
                   (g.transparent() ? " transparent" : ""));
}

// After recording, r is shrunk by width on each side through inflatedBy(-width, -width), so it
// comes back as the area inside the frame.
void RecordingCanvas::frame3D(Rect& r, Color topLeft, Color bottomRight, int width) {
  calls_.push_back("frame3D" + describe(r) + " " + describe(topLeft) + "/" + describe(bottomRight) + " x" +
                   std::to_string(width));
  r = r.inflatedBy(-width, -width);
}

// Shared by both drawText overloads. The UTF-16 one converts to UTF-8 for the log, and the ANSI
// one logs its bytes as they are.
void RecordingCanvas::logText(std::string_view shown, const Rect& r, uint32_t flags) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "$%08X", unsigned(flags));
  calls_.push_back("drawText" + describe(r) + " \"" + std::string(shown) + "\" flags=" + buf + " font \"" +
                   font().name.bytes() + "\" " + std::to_string(font().height) + " " + describe(font().color));
}

// Logs before drawing, so the entry shows r as passed in, before the base call may change it.
int RecordingCanvas::drawText(AnsiView ansiText, Rect& r, uint32_t flags) {
  logText(ansiText.bytes(), r, flags);
  return Canvas::drawText(ansiText, r, flags);
}

int RecordingCanvas::drawText(std::u16string_view text, Rect& r, uint32_t flags) {
  logText(utf16ToUtf8(text), r, flags);
  return Canvas::drawText(text, r, flags);
}

}  // namespace clavo
