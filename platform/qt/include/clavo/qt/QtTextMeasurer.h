#pragma once
#include <QFont>
#include <QFontMetrics>
#include <optional>

#include "clavo/platform/TextMeasurer.h"

namespace clavo::qt {

// Text measuring through QFontMetrics; needs a QGuiApplication.
class QtTextMeasurer : public TextMeasurer {
 public:
  FontMetrics metrics(const Font& font) override;
  int textWidth(const Font& font, std::u16string_view text) override;

  // The Qt font and its metrics for the description (the last one is kept).
  const QFont& qFont(const Font& font);
  const QFontMetrics& fontMetrics(const Font& font);

 private:
  void select(const Font& font);
  std::optional<Font> lastFont_;
  QFont lastQFont_;
  std::optional<QFontMetrics> lastMetrics_;
};

}  // namespace clavo::qt
