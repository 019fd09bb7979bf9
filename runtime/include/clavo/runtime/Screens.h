#pragma once
// The monitors as the window's placement needs them: the virtual desktop
// (all monitors), the work area of the monitor nearest to a rectangle and
// that of the primary monitor.
#include <vector>

#include "clavo/platform/Geometry.h"

namespace clavo::runtime {

class Screens {
 public:
  virtual ~Screens() = default;
  // The bounding rectangle of all monitors.
  virtual Rect virtualDesktop() const = 0;
  // The work area (without panels and docks) of the monitor that overlaps
  // r the most, or the closest one when none overlaps.
  virtual Rect workAreaNearest(const Rect& r) const = 0;
  // The work area of the primary monitor; empty when there is no monitor.
  virtual Rect primaryWorkArea() const = 0;
};

struct Monitor {
  Rect geometry;
  Rect workArea;
};

// Picks from a list of monitors; the Qt backend and the test fake share it.
Rect virtualDesktopOf(const std::vector<Monitor>& monitors);
Rect workAreaNearestOf(const std::vector<Monitor>& monitors, const Rect& r);

// A fixed set of monitors for tests; the first is the primary one.
class FakeScreens : public Screens {
 public:
  explicit FakeScreens(std::vector<Monitor> monitors) : monitors(std::move(monitors)) {}
  Rect virtualDesktop() const override { return virtualDesktopOf(monitors); }
  Rect workAreaNearest(const Rect& r) const override { return workAreaNearestOf(monitors, r); }
  Rect primaryWorkArea() const override { return monitors.empty() ? Rect{} : monitors.front().workArea; }
  std::vector<Monitor> monitors;
};

}  // namespace clavo::runtime
