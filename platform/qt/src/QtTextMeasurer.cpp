/*
 * Measures text with Qt, caching the QFont and QFontMetrics of the last font asked for, so
 * repeated queries with one font convert it only once. Every accessor goes through select, and the
 * references it returns stay valid only until a different font is selected.
 */
#include "clavo/qt/QtTextMeasurer.h"

#include "clavo/qt/QtConvert.h"

namespace clavo::qt {

void QtTextMeasurer::select(const Font& font) {
  if (lastFont_ && *lastFont_ == font) return;
  lastQFont_ = toQFont(font);
  lastMetrics_.emplace(lastQFont_);
  lastFont_ = font;
}

const QFont& QtTextMeasurer::qFont(const Font& font) {
  select(font);
  return lastQFont_;
}

const QFontMetrics& QtTextMeasurer::fontMetrics(const Font& font) {
  select(font);
  return *lastMetrics_;
}

FontMetrics QtTextMeasurer::metrics(const Font& font) {
  const QFontMetrics& fm = fontMetrics(font);
  FontMetrics m;
  m.height = fm.height();
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  // A negative leading is reported as 0.
  m.externalLeading = std::max(0, fm.leading());
  m.averageCharWidth = fm.averageCharWidth();
  return m;
}

int QtTextMeasurer::textWidth(const Font& font, std::u16string_view text) {
  return fontMetrics(font).horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

}  // namespace clavo::qt
