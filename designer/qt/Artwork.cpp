#include "Artwork.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "clavo/designer/DesignTool.h"

namespace clavo::designer {

namespace {

// A small glyph per tool, drawn in a 12 x 12 box at (x, y).
void drawToolGlyph(QPainter& p, int tool, QRect box) {
  p.setPen(QPen(Qt::black, 1));
  switch (tool) {
    case dtKey:
      p.setBrush(Qt::white);
      p.drawRoundedRect(box.adjusted(0, 2, -1, -1), 2, 2);
      p.drawText(box.adjusted(0, 2, 0, 0), Qt::AlignCenter, "K");
      break;
    case dtLabel:
      p.drawText(box, Qt::AlignCenter, "A");
      break;
    case dtImage:
      p.setBrush(QColor(180, 220, 255));
      p.drawRect(box.adjusted(0, 1, -1, -2));
      p.drawLine(box.left(), box.bottom() - 2, box.center().x(), box.center().y());
      p.drawLine(box.center().x(), box.center().y(), box.right() - 1, box.bottom() - 2);
      break;
    case dtIndicator:
      p.setBrush(QColor(0, 200, 0));
      p.drawEllipse(box.adjusted(2, 2, -2, -2));
      break;
    case dtKeypool:
      p.setBrush(QColor(255, 230, 150));
      p.drawRect(box.adjusted(0, 3, -1, -1));
      p.drawRect(box.adjusted(3, 0, -4, -6));
      break;
    case dtRegion:
      p.setBrush(QBrush(QColor(90, 90, 160), Qt::BDiagPattern));
      p.drawRect(box.adjusted(0, 0, -1, -1));
      break;
    case dtPanel:
      p.setBrush(QColor(210, 210, 210));
      p.drawRect(box.adjusted(0, 0, -1, -1));
      p.drawRect(box.adjusted(3, 3, -4, -4));
      break;
    case dtPageControl:
      p.setBrush(QColor(230, 230, 230));
      p.drawRect(box.adjusted(0, 3, -1, -1));
      p.drawRect(QRect(box.left(), box.top(), 5, 3));
      p.drawRect(QRect(box.left() + 5, box.top(), 5, 3));
      break;
    default:
      break;
  }
}

QCursor makeToolCursor(int tool, bool locked) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, false);
  // Cross hair with its hot spot at (7, 7), white-edged so it shows on any
  // background.
  for (int pass = 0; pass < 2; ++pass) {
    p.setPen(QPen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 3 : 1));
    p.drawLine(7, 0, 7, 14);
    p.drawLine(0, 7, 14, 7);
  }
  QFont f = p.font();
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  drawToolGlyph(p, tool, QRect(14, 14, 13, 13));
  if (locked) {
    // A padlock below the glyph.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 200, 0));
    p.drawRect(QRect(2, 23, 7, 6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(3, 19, 5, 7), 0, 180 * 16);
  }
  p.end();
  return QCursor(pm, 7, 7);
}

}  // namespace

QCursor DesignCursor(int number) {
  switch (number) {
    case crSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS: return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE: return QCursor(Qt::SizeHorCursor);
    default: break;
  }
  static QHash<int, QCursor> cache;
  if (auto it = cache.find(number); it != cache.end()) return *it;
  int tool = -1;
  bool locked = number > 100;
  const int base = locked ? number - 100 : number;
  for (int t = 0; t < kDesignToolCount; ++t)
    if (ToolCursor(TDesignTool(t), false) == base && base != 0) tool = t;
  if (tool < 0) return QCursor(Qt::ArrowCursor);
  QCursor c = makeToolCursor(tool, locked);
  cache.insert(number, c);
  return c;
}

QIcon ActionIcon(std::string_view actionName) {
  struct Glyph {
    const char* name;
    const char* text;
    QColor color;
    int tool;
  };
  static const Glyph glyphs[] = {
      {"FileNew", "N", QColor(250, 250, 250), -1},      {"FileOpen", "O", QColor(255, 220, 120), -1},
      {"FileSave", "S", QColor(120, 160, 230), -1},     {"FileSaveAs", "S+", QColor(120, 160, 230), -1},
      {"FileRun", "\u25B6", QColor(120, 210, 120), -1}, {"FileCloseRuntime", "\u25A0", QColor(230, 120, 120), -1},
      {"EditUndo", "\u21B6", QColor(235, 235, 235), -1}, {"EditRedo", "\u21B7", QColor(235, 235, 235), -1},
      {"EditCut", "\u2702", QColor(235, 235, 235), -1},  {"EditCopy", "C", QColor(235, 235, 235), -1},
      {"EditPaste", "P", QColor(235, 235, 235), -1},    {"ViewShowGrid", "#", QColor(235, 235, 235), -1},
      {"ViewSnapToGrid", "\u2316", QColor(235, 235, 235), -1}, {"ViewShowRegions", "R", QColor(200, 200, 240), -1},
      {"ViewShowKeypool", "KP", QColor(255, 230, 150), -1}, {"ZoomIn", "+", QColor(235, 235, 235), -1},
      {"ZoomOut", "\u2212", QColor(235, 235, 235), -1}, {"FileExit", "X", QColor(240, 200, 200), -1},
      {"ToolsSelect", "\u2196", QColor(250, 250, 250), -1}, {"ToolsKey", "", QColor(), dtKey},
      {"ToolsLabel", "", QColor(), dtLabel},             {"ToolsImage", "", QColor(), dtImage},
      {"ToolsIndicator", "", QColor(), dtIndicator},     {"ToolsRegion", "", QColor(), dtRegion},
      {"ToolsPanel", "", QColor(), dtPanel},             {"ToolsPageControl", "", QColor(), dtPageControl},
      {"ToolsNewPage", "+P", QColor(230, 230, 230), -1},
  };
  for (const Glyph& g : glyphs) {
    if (actionName != g.name) continue;
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    if (g.tool >= 0) {
      drawToolGlyph(p, g.tool, QRect(3, 3, 14, 14));
    } else {
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(g.color);
      p.drawRoundedRect(QRect(1, 1, 17, 17), 3, 3);
      p.setPen(Qt::black);
      p.drawText(QRect(1, 1, 18, 18), Qt::AlignCenter, QString::fromUtf8(g.text));
    }
    p.end();
    return QIcon(pm);
  }
  return QIcon();
}

QPixmap SplashPicture() {
  QPixmap pm(300, 300);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient g(QPointF(120, 110), 220);
  g.setColorAt(0, QColor(90, 150, 230));
  g.setColorAt(1, QColor(20, 40, 110));
  p.setBrush(g);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRect(0, 0, 300, 300));
  // A few keys of a keyboard.
  p.setPen(QPen(QColor(30, 30, 30), 1));
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 5 - (row == 2); ++col) {
      p.setBrush(QColor(240, 240, 240));
      p.drawRoundedRect(QRectF(62 + col * 36 + row * 9, 150 + row * 32, 30, 26), 4, 4);
    }
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setPixelSize(30);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 70, 300, 40), Qt::AlignCenter, "PadForge");
  f.setPixelSize(14);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, 108, 300, 24), Qt::AlignCenter, "Quillon PadForge 3.0");
  p.end();
  return pm;
}

}  // namespace clavo::designer
