#pragma once
// The logic of the scale dialog: a ratio M/D entered as a percentage or,
// for a single object, as a new width or height. Each entry's exit step
// sets the ratio and rewrites the other entries; the last one wins. Then
// the scaling of the selection by M/D: surfaces rescale what they hold and
// keep their place, other controls keep their position.
#include <string>

#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/Surface.h"

namespace clavo::designer {

class DesignSurface;

class ScaleRatio {
 public:
  // A single object of the given size: all three entries.
  void SetObject(int width, int height);
  // Several objects: only the percentage.
  void SetObjects();

  // Exit steps with the typed text; unreadable text falls back (100 %, or
  // the size the current ratio implies). Afterwards all three texts show
  // the one ratio: the percentage in fixed form, the sizes scaled by it.
  void ScaleExit(const std::string& text);
  void WidthExit(const std::string& text);
  void HeightExit(const std::string& text);

  int Multiplier() const { return multiplier_; }
  int Divisor() const { return divisor_; }
  const std::string& ScaleText() const { return scaleText_; }
  const std::string& WidthText() const { return widthText_; }
  const std::string& HeightText() const { return heightText_; }

 private:
  void sizeExit(const std::string& text, int original, std::string& own);
  int scaledOf(int original) const;

  int multiplier_ = 1;
  int divisor_ = 1;
  int origWidth_ = 0;
  int origHeight_ = 0;
  std::string scaleText_ = "100.00";
  std::string widthText_, heightText_;
};

// The percentage in fixed form with two decimals ("150.00").
std::string FormatPercent(double percent);

// Scales a control's size by M/D and keeps its left and top (captions of
// keys and indicators follow, an image stops sizing itself).
void ScaleControlSize(model::TqnKBControl& control, int multiplier, int divisor);
// Rescales everything inside the surface and its own size; its left and top
// stay.
void ScaleSurfaceBy(model::TqnKBSurface& surface, int multiplier, int divisor);
// The Scale command after the dialog: one undo step, then every selected
// control without a selected ancestor. A divisor of 0 or M = D does nothing;
// a ratio that would carry an edge past int fails with "Invalid property
// value" and changes nothing.
void ScaleSelection(DesignSurface& window, int multiplier, int divisor);

}  // namespace clavo::designer
