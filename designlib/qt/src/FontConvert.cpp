// Fonts between the model and Qt.
#include "clavo/designlib/qt/FontConvert.h"

#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designlib::qt {

namespace {
// Turns one style enumerator into its single-bit mask in the style set: an enumerator of value 3
// gives 1u << 3, which is 8.
constexpr model::TFontStyles bit(model::TFontStyle s) { return model::TFontStyles(1u << s); }
}  // namespace

// Only a positive model size sets the point size; zero or less leaves Qt's default size for the
// family. Each of the four style bits maps onto one QFont flag.
QFont toQFont(const model::TFont& font) {
  QFont q(clavo::qt::fromAnsi(font.Name()));
  if (font.Size() > 0) q.setPointSize(font.Size());
  q.setBold(font.Style() & bit(model::fsBold));
  q.setItalic(font.Style() & bit(model::fsItalic));
  q.setUnderline(font.Style() & bit(model::fsUnderline));
  q.setStrikeOut(font.Style() & bit(model::fsStrikeOut));
  return q;
}

void copyQFont(const QFont& from, model::TFont& font) {
  font.SetName(clavo::qt::toAnsi(from.family()));
  // pointSize() is not positive for a font sized in pixels, so such a size leaves the model's size
  // as it was.
  if (from.pointSize() > 0) font.SetSize(from.pointSize());
  // The style is rebuilt from zero, so a flag switched off in Qt is cleared in the model too.
  model::TFontStyles style = 0;
  if (from.bold()) style |= bit(model::fsBold);
  if (from.italic()) style |= bit(model::fsItalic);
  if (from.underline()) style |= bit(model::fsUnderline);
  if (from.strikeOut()) style |= bit(model::fsStrikeOut);
  font.SetStyle(style);
}

}  // namespace clavo::designlib::qt
