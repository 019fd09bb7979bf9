/*
 * Reads monitors and work areas from Qt's screens for the screen logic, and converts X server
 * device pixels into Qt's scaled global coordinates. The conversion picks the screen whose
 * device-pixel rectangle holds the point, with the first listed screen as the fallback.
 */
#include "QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include "clavo/qt/QtConvert.h"

namespace clavo::runtime {

namespace {
// Rebuilt on every call, so added or removed screens are seen at once.
std::vector<Monitor> monitors() {
  std::vector<Monitor> list;
  for (QScreen* s : QGuiApplication::screens())
    list.push_back({qt::fromQRect(s->geometry()), qt::fromQRect(s->availableGeometry())});
  return list;
}
}  // namespace

Rect QtScreens::virtualDesktop() const { return virtualDesktopOf(monitors()); }
Rect QtScreens::workAreaNearest(const Rect& r) const { return workAreaNearestOf(monitors(), r); }

Rect QtScreens::primaryWorkArea() const {
  // An empty rectangle when Qt has no primary screen.
  if (QScreen* s = QGuiApplication::primaryScreen()) return qt::fromQRect(s->availableGeometry());
  return {};
}

QPointF globalOfDevicePixels(QPoint device, const QList<ScreenScale>& screens) {
  // With no screens, the point passes through unscaled.
  if (screens.isEmpty()) return device;
  const ScreenScale* on = &screens.front();
  for (const ScreenScale& s : screens) {
    // The device-pixel extent keeps the screen's top-left corner and scales its size. A 1280×720
    // screen at (1920,0) with factor 1.5 spans device x 1920 to 3840.
    const QRectF pixels(s.geometry.topLeft(), QSizeF(s.geometry.size()) * s.factor);
    if (pixels.contains(device)) {
      on = &s;
      break;
    }
  }
  const QPointF origin = on->geometry.topLeft();
  // For that screen, device (2520,300) maps to (1920,0) + (600,300)/1.5 = (2320,200).
  return origin + (QPointF(device) - origin) / on->factor;
}

QPointF globalOfDevicePixels(QPoint device) {
  QList<ScreenScale> screens;
  // The primary screen first: it scales a point that lies on no screen.
  QList<QScreen*> all = QGuiApplication::screens();
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    all.removeAll(primary);
    all.prepend(primary);
  }
  for (QScreen* s : all) screens.append({s->geometry(), s->devicePixelRatio()});
  return globalOfDevicePixels(device, screens);
}

}  // namespace clavo::runtime
