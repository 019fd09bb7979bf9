#include "QtScreens.h"

#include <QGuiApplication>
#include <QScreen>

#include "clavo/qt/QtConvert.h"

namespace clavo::runtime {

namespace {
std::vector<Monitor> monitors() {
  std::vector<Monitor> list;
  for (QScreen* s : QGuiApplication::screens())
    list.push_back({qt::fromQRect(s->geometry()), qt::fromQRect(s->availableGeometry())});
  return list;
}
}  // namespace

Rect QtScreens::virtualDesktop() const { return virtualDesktopOf(monitors()); }
Rect QtScreens::workAreaNearest(const Rect& r) const { return workAreaNearestOf(monitors(), r); }

}  // namespace clavo::runtime
