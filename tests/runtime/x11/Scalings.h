#pragma once
// The ways the toolkit scales a program's windows on X: its own factor,
// integer and fractional, a factor for the screen, and the X resources'
// Xft.dpi, as a desktop with a high-resolution screen sets it.
#include <cmath>
#include <string>
#include <vector>

#include "clavo/platform/Geometry.h"

namespace clavo::runtime::testing {

struct Scaling {
  const char* what;
  const char* name;       // for file names
  const char* variable;   // "NAME=value" for the program, or none
  const char* resources;  // the X resources, or none
  double factor;          // device pixels per toolkit pixel

  // The environment changes that start a program scaled this way on
  // `display`, whatever scaling the tests' own environment asks for.
  std::vector<std::string> environment(const std::string& display) const {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display, "QT_SCALE_FACTOR",
                                    "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING"};
    if (variable) env.push_back(variable);
    return env;
  }
  // A length in toolkit pixels on the screen.
  int scaled(int v) const { return int(std::lround(v * factor)); }
  // Where the centre of a control at `origin` (toolkit pixels, in the
  // window) of the size `width` x `height` is drawn on the screen, the
  // window being at `window` (device pixels).
  Point drawnCentre(Point window, Point origin, int width, int height) const {
    return {window.X + scaled(2 * origin.X + width) / 2, window.Y + scaled(2 * origin.Y + height) / 2};
  }
};

// The shipped keyboard (908x258) fits a screen of 2560x1600 device pixels
// at each of them.
inline constexpr const char* kScaledScreen = "2560x1600x24";
inline const Scaling kScalings[] = {
    {"QT_SCALE_FACTOR=2", "scale-2", "QT_SCALE_FACTOR=2", "", 2},
    {"QT_SCALE_FACTOR=1.5", "scale-1.5", "QT_SCALE_FACTOR=1.5", "", 1.5},
    {"QT_SCREEN_SCALE_FACTORS=1.5", "screen-scale-1.5", "QT_SCREEN_SCALE_FACTORS=1.5", "", 1.5},
    {"Xft.dpi: 192", "xft-dpi-192", nullptr, "Xft.dpi:\t192\n", 2},
};

}  // namespace clavo::runtime::testing
