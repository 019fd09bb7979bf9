/*
 * Turns platform values into Qt ones: colours through the platform's RGB lookup, font descriptions
 * into QFont, regions into QRegion, and a graphic's stored bytes into a QImage. decodeGraphic
 * decodes a graphic only once and keeps the image in the graphic's cache.
 */
#include "clavo/qt/QtConvert.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImageReader>
#include <memory>

#include "clavo/platform/CodePage.h"

namespace clavo::qt {

QColor toQColor(Color c) {
  Rgb rgb = colorToRgb(c);
  // The colour is always fully opaque.
  return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

QFont toQFont(const Font& font) {
  QFont f(QString::fromStdString(ansiToUtf8(font.name)));
  f.setStyleHint(font.pitch == FontPitch::Fixed ? QFont::Monospace : QFont::SansSerif);
  if (font.pitch == FontPitch::Fixed) f.setFixedPitch(true);
  f.setBold(font.bold());
  f.setItalic(font.italic());
  f.setUnderline(font.underline());
  f.setStrikeOut(font.strikeOut());
  if (font.height < 0) {
    f.setPixelSize(-font.height);
  } else if (font.height > 0) {
    // A cell height: start from it as the em size and scale once by how far
    // the resulting cell is off.
    f.setPixelSize(font.height);
    int cell = QFontMetrics(f).height();
    // For height 20, if a 20-pixel em gives a 23-pixel cell, the size becomes (400 + 11) / 23 =
    // 17.
    if (cell > 0) f.setPixelSize(std::max(1, (font.height * font.height + cell / 2) / cell));
  } else {
    // A height of 0 gets 11 pixels.
    f.setPixelSize(11);
  }
  return f;
}

QRegion toQRegion(const Region& region) {
  QList<QRect> rects;
  rects.reserve(qsizetype(region.rects().size()));
  for (const Rect& r : region.rects()) rects.push_back(toQRect(r));
  QRegion q;
  q.setRects(rects.constData(), int(rects.size()));
  return q;
}

namespace {

QImage decodeBytes(const Graphic& g) {
  std::string_view bytes = g.bytes();
  if (g.isEmpty() || bytes.empty()) return {};
  // No copy is made: the bytes must outlive data, which they do within this call.
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  if (g.kind() == GraphicKind::Bitmap) {
    QImage image;
    if (!image.loadFromData(data, "BMP")) return {};
    return image.convertToFormat(QImage::Format_RGB32);
  }
  if (g.kind() == GraphicKind::Icon) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QImage chosen;
    // At least one image is read even when the count is unknown. The first image that decodes is
    // kept unless one has the graphic's own size, which replaces it and ends the search.
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
      if (i > 0 && !reader.jumpToImage(i)) break;
      QImage image = reader.read();
      if (image.isNull()) continue;
      if (chosen.isNull() || image.size() == QSize(g.width(), g.height())) chosen = image;
      if (image.size() == QSize(g.width(), g.height())) break;
    }
    return chosen.isNull() ? chosen : chosen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return {};
}

}  // namespace

QImage decodeGraphic(const Graphic& graphic) {
  std::shared_ptr<void>& cache = graphic.decodedCache();
  // A decode that fails is stored too, as a null image, so it is not tried again.
  if (!cache) cache = std::make_shared<QImage>(decodeBytes(graphic));
  return *std::static_pointer_cast<QImage>(cache);
}

}  // namespace clavo::qt
