#include "clavo/qt/QtTextMeasurer.h"

#include "clavo/qt/QtConvert.h"

namespace clavo::qt {

const QFontMetrics& QtTextMeasurer::fontMetrics(const Font& font) {
  if (!lastFont_ || !(*lastFont_ == font)) {
    lastMetrics_.emplace(toQFont(font));
    lastFont_ = font;
  }
  return *lastMetrics_;
}

FontMetrics QtTextMeasurer::metrics(const Font& font) {
  const QFontMetrics& fm = fontMetrics(font);
  FontMetrics m;
  m.height = fm.height();
  m.ascent = fm.ascent();
  m.descent = fm.descent();
  m.externalLeading = std::max(0, fm.leading());
  m.averageCharWidth = fm.averageCharWidth();
  return m;
}

int QtTextMeasurer::textWidth(const Font& font, std::u16string_view text) {
  return fontMetrics(font).horizontalAdvance(QString::fromUtf16(text.data(), qsizetype(text.size())));
}

}  // namespace clavo::qt
