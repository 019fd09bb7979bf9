#include "clavo/qt/OffscreenTextMeasurer.h"

#include <QGuiApplication>

namespace clavo::qt {

OffscreenTextMeasurer::OffscreenTextMeasurer() = default;

// The measurer's fonts go before the application they belong to.
OffscreenTextMeasurer::~OffscreenTextMeasurer() { measurer_.reset(); }

QtTextMeasurer& OffscreenTextMeasurer::measurer() {
  if (!measurer_) {
    // The platform is named on the command line, which outranks
    // QT_QPA_PLATFORM: a display the environment names is not needed.
    if (!QCoreApplication::instance()) application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    measurer_.emplace();
  }
  return *measurer_;
}

FontMetrics OffscreenTextMeasurer::metrics(const Font& font) { return measurer().metrics(font); }

int OffscreenTextMeasurer::textWidth(const Font& font, std::u16string_view text) {
  return measurer().textWidth(font, text);
}

}  // namespace clavo::qt
