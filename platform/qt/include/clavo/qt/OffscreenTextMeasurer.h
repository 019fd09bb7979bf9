#pragma once
// Text measuring for a program that shows no window and may run without a
// display (kbconv): the first measurement starts Qt on its offscreen
// platform when the process has no application object yet. Text is
// measured as on a display, with the same fonts and metrics.
#include <memory>
#include <optional>

#include "clavo/qt/QtTextMeasurer.h"

class QGuiApplication;

namespace clavo::qt {

class OffscreenTextMeasurer : public TextMeasurer {
 public:
  OffscreenTextMeasurer();
  ~OffscreenTextMeasurer() override;
  OffscreenTextMeasurer(const OffscreenTextMeasurer&) = delete;
  OffscreenTextMeasurer& operator=(const OffscreenTextMeasurer&) = delete;

  FontMetrics metrics(const Font& font) override;
  int textWidth(const Font& font, std::u16string_view text) override;

 private:
  QtTextMeasurer& measurer();

  // The application's arguments live as long as it does.
  char name_[8] = "clavo";
  char option_[10] = "-platform";
  char platform_[10] = "offscreen";
  char* argv_[4] = {name_, option_, platform_, nullptr};
  int argc_ = 3;
  std::unique_ptr<QGuiApplication> application_;
  std::optional<QtTextMeasurer> measurer_;
};

}  // namespace clavo::qt
