// The X server's pixels turned into Qt's scaled units, as Qt maps the
// pointer: by the factor of the screen that holds the point, around that
// screen's top-left corner.
#include <gtest/gtest.h>

#include "QtScreens.h"

namespace clavo::runtime {
namespace {

TEST(GlobalOfDevicePixels, ScalesByTheScreenThatHoldsThePoint) {
  // A screen of 1920x1080 device pixels at 1, and right of it one of
  // 3840x2160 device pixels at 2 (1920x1080 in Qt's units).
  const QList<ScreenScale> mixed = {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1920, 1080), 2}};
  struct Case {
    const char* what;
    QList<ScreenScale> screens;
    QPoint device;
    QPointF global;
  };
  const Case cases[] = {
      {"unscaled", {{QRect(0, 0, 1280, 1024), 1}}, {100, 50}, {100, 50}},
      {"at 2", {{QRect(0, 0, 1920, 1080), 2}}, {1000, 601}, {500, 300.5}},
      {"at 1.5", {{QRect(0, 0, 2560, 1440), 1.5}}, {300, 150}, {200, 100}},
      {"on the unscaled screen", mixed, {1919, 10}, {1919, 10}},
      {"on the scaled screen", mixed, {2920, 100}, {2420, 50}},
      {"on no screen: by the first", {{QRect(0, 0, 1920, 1080), 2}}, {4000, -20}, {2000, -10}},
      {"no screens", {}, {7, 8}, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QPointF got = globalOfDevicePixels(c.device, c.screens);
    EXPECT_DOUBLE_EQ(got.x(), c.global.x());
    EXPECT_DOUBLE_EQ(got.y(), c.global.y());
  }
}

}  // namespace
}  // namespace clavo::runtime
