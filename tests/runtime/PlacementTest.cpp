#include "clavo/runtime/Placement.h"

#include <gtest/gtest.h>

#include "clavo/runtime/RuntimeTypes.h"
#include "clavo/runtime/Screens.h"

namespace clavo::runtime {
namespace {

// Two monitors side by side; the first has a 24-pixel panel at the bottom,
// the second one at the top.
const std::vector<Monitor> kMonitors = {
    {{0, 0, 1280, 1024}, {0, 0, 1280, 1000}},
    {{1280, 0, 2560, 1024}, {1280, 24, 2560, 1024}},
};

struct PositionCase {
  uint8_t position;
  Rect visible;  // in window coordinates of a 200 x 100 window
  Point expected;
};

class SevenPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SevenPositions, PutTheVisiblePartFlushWithTheWorkArea) {
  const FakeScreens screens(kMonitors);
  const Rect bounds{-50, 10, 150, 110};
  const Rect area = screens.workAreaNearest(bounds);
  const Rect placed = PlaceAtPosition(GetParam().position, bounds, GetParam().visible, area, screens.virtualDesktop());
  EXPECT_EQ((Point{placed.Left, placed.Top}), GetParam().expected);
  EXPECT_EQ(placed.width(), 200);
  EXPECT_EQ(placed.height(), 100);
}

const Rect kWhole{0, 0, 200, 100};
// Regions cut away the left 30 and the bottom 20 pixels.
const Rect kCut{30, 0, 200, 80};

INSTANTIATE_TEST_SUITE_P(
    Positions, SevenPositions,
    ::testing::Values(PositionCase{kpUpperLeft, kWhole, {0, 0}}, PositionCase{kpUpperRight, kWhole, {1080, 0}},
                      PositionCase{kpCenter, kWhole, {540, 450}}, PositionCase{kpLowerLeft, kWhole, {0, 900}},
                      PositionCase{kpLowerRight, kWhole, {1080, 900}},
                      // Free positions stay where they are, inside the desktop.
                      PositionCase{kpAnywhere, kWhole, {0, 10}}, PositionCase{kpMoveable, kWhole, {0, 10}},
                      PositionCase{7, kWhole, {0, 10}},
                      // A region-cut window meets the edges with its visible part.
                      PositionCase{kpUpperLeft, kCut, {-30, 0}}, PositionCase{kpLowerLeft, kCut, {-30, 920}},
                      PositionCase{kpLowerRight, kCut, {1080, 920}}, PositionCase{kpAnywhere, kCut, {-30, 10}}));

TEST(Placement, CenterPutsAnOddSparePixelRightAndDown) {
  const Rect area{0, 0, 1281, 1001};
  const Rect placed = PlaceAtPosition(kpCenter, {0, 0, 200, 100}, kWhole, area, area);
  EXPECT_EQ(placed.Left, 540);
  EXPECT_EQ(area.Right - placed.Right, 541);
  EXPECT_EQ(placed.Top, 450);
  EXPECT_EQ(area.Bottom - placed.Bottom, 451);
}

TEST(Placement, UsesTheWorkAreaOfTheNearestMonitor) {
  const FakeScreens screens(kMonitors);
  // Mostly on the second monitor.
  EXPECT_EQ(screens.workAreaNearest({1200, 100, 1400, 200}), kMonitors[1].workArea);
  // Off every monitor: the closest one.
  EXPECT_EQ(screens.workAreaNearest({-500, 2000, -400, 2100}), kMonitors[0].workArea);
  const Rect bounds{1300, 500, 1500, 600};
  const Rect placed = PlaceAtPosition(kpUpperRight, bounds, kWhole, screens.workAreaNearest(bounds),
                                      screens.virtualDesktop());
  EXPECT_EQ((Point{placed.Left, placed.Top}), (Point{2360, 24}));
}

TEST(Placement, ClampStopsTheVisiblePartAtTheDesktopEdges) {
  const Rect desktop{0, 0, 2560, 1024};
  const Rect bounds{0, 0, 200, 100};
  EXPECT_EQ(ClampToDesktop(5000, 10, bounds, kWhole, desktop).Left, 2360);
  // Cut on the right: the invisible part may hang over the edge.
  EXPECT_EQ(ClampToDesktop(5000, 10, bounds, Rect{0, 0, 150, 100}, desktop).Left, 2410);
  EXPECT_EQ(ClampToDesktop(-300, -300, bounds, kCut, desktop).Left, -30);
  EXPECT_EQ(ClampToDesktop(-300, 5000, bounds, kCut, desktop).Top, 944);
  // Wider than the desktop: left edge for requests on the left, right edge otherwise.
  const Rect wide{0, 0, 3000, 100};
  EXPECT_EQ(ClampToDesktop(-10, 0, wide, {0, 0, 3000, 100}, desktop).Left, 0);
  EXPECT_EQ(ClampToDesktop(10, 0, wide, {0, 0, 3000, 100}, desktop).Left, -440);
}

TEST(Placement, VisibleRectIsTheShapesBoundingBox) {
  EXPECT_EQ(VisibleRect(std::nullopt, 200, 100), kWhole);
  EXPECT_EQ(VisibleRect(Region(), 200, 100), kWhole);
  const Region shape = Region(kWhole).subtracted(Region(Rect{0, 0, 30, 100}));
  EXPECT_EQ(VisibleRect(shape, 200, 100), (Rect{30, 0, 200, 100}));
}

}  // namespace
}  // namespace clavo::runtime
