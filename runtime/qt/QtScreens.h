#pragma once
// The monitors and their work areas from Qt's screens, and the X server's
// pixels turned into Qt's scaled units.
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include "clavo/runtime/Screens.h"

namespace clavo::runtime {

class QtScreens final : public Screens {
 public:
  Rect virtualDesktop() const override;
  Rect workAreaNearest(const Rect& r) const override;
  Rect primaryWorkArea() const override;
};

// A screen as Qt scales it: its geometry in Qt's units and the device
// pixels per unit. Qt keeps a screen's top-left corner where the X server
// has it and scales the rest of the screen from there.
struct ScreenScale {
  QRect geometry;
  qreal factor = 1;
};

// Where a point of the X server's root window (device pixels) lies in Qt's
// global coordinates, as Qt maps the pointer's own positions: scaled by the
// screen whose device pixels hold it, else by the first screen.
QPointF globalOfDevicePixels(QPoint device, const QList<ScreenScale>& screens);
// The same with the application's screens.
QPointF globalOfDevicePixels(QPoint device);

}  // namespace clavo::runtime
