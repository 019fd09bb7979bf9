#pragma once
// Conversions from the platform's plain types to Qt's.
#include <QColor>
#include <algorithm>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <string>
#include <string_view>

#include "clavo/platform/Color.h"
#include "clavo/platform/FontDescription.h"
#include "clavo/platform/Geometry.h"
#include "clavo/platform/Graphic.h"
#include "clavo/platform/BandedRegion.h"
#include "clavo/platform/CodePage.h"

namespace clavo::qt {

// Code-page bytes (names, captions and lines the model keeps) to Qt's text
// and back; characters the code page cannot hold come back as '?'.
inline QString fromAnsi(AnsiView text) { return QString::fromStdString(ansiToUtf8(text)); }
inline AnsiString toAnsi(const QString& text) { return utf8ToAnsi(text.toStdString()); }
// The same for code-page bytes still held in a plain string (the property
// grid's row names, action captions and hints, dialog titles).
inline QString fromAnsi(std::string_view bytes) { return fromAnsi(AnsiView(bytes)); }

// System colours resolve through the platform's table.
QColor toQColor(Color c);

// Qt keeps a rectangle's last pixel (right - 1) and its size in int: the
// edges are held within +-2^29, far beyond any screen, so that extreme
// geometry converts without overflowing.
inline QRect toQRect(const Rect& r) {
  static constexpr int kEdge = 1 << 29;
  auto held = [](int v) { return std::clamp(v, -kEdge, kEdge); };
  const int left = held(r.Left), top = held(r.Top);
  return QRect(left, top, held(r.Right) - left, held(r.Bottom) - top);
}
inline Rect fromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The Qt font closest to the description: negative heights are the
// character (em) height in pixels, positive ones the cell height; a missing
// family falls back to a sans-serif face.
QFont toQFont(const Font& font);

QRegion toQRegion(const Region& region);

// The graphic's pixels: BMP files as opaque RGB32, icons with their alpha
// (the entry of the graphic's own size). Metafiles and damaged bytes give a
// null image. The result is kept in the graphic's decoded cache.
QImage decodeGraphic(const Graphic& graphic);

}  // namespace clavo::qt
