// The designer build of the keyboard model: grab handles and their colours,
// zoom over unscaled geometry, inert keys, no page history, placeholders.
#include <gtest/gtest.h>

#include "DesignerFixtures.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/platform/RecordingCanvas.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;

// Handles are 5 pixels square: on a 40-wide key handle 1 is centred on the top edge, (40 - 5) / 2
// = 17 to 22, and handle 7 fills the bottom-right corner, 35 to 40.
TEST(DesignerModelBuild, GrabHandlesFollowTheBoundsOfControls) {
  DesignerBuildScope build(true);
  TqnKBKey key(nullptr);
  key.SetBounds(0, 0, 40, 40);
  EXPECT_EQ(key.GrabHandles()[1], (Rect{17, 0, 22, 5}));
  EXPECT_EQ(key.GrabHandles()[7], (Rect{35, 35, 40, 40}));
  key.SetBounds(0, 0, 3, 40);
  // Division by 2 rounds toward zero: (3 - 5) / 2 = -1.
  EXPECT_EQ(key.GrabHandles()[1].Left, -1);
  // Right stays Left plus 5 even when the handle sticks out past a key narrower than itself.
  EXPECT_EQ(key.GrabHandles()[1].Right, 4);

  // Outside the designer build the handles stay empty rectangles, whatever the bounds.
  DesignerBuildScope runtime(false);
  TqnKBKey runtimeKey(nullptr);
  runtimeKey.SetBounds(0, 0, 40, 40);
  EXPECT_EQ(runtimeKey.GrabHandles()[7], (Rect{0, 0, 0, 0}));
}

// SetBounds takes left, top, width and height, and BoundsRect answers left, top, right and bottom,
// both relative to the parent. At zoom 3 the panel's (10, 20, 60, 50) becomes {30, 60, (10 + 60) *
// 3 = 210, (20 + 50) * 3 = 210}, and the key's (3, 4, 20, 10) becomes {9, 12, 69, 42}.
TEST(DesignerModelBuild, ZoomScalesBoundsAndKeepsStoredGeometry) {
  DesignerBuildScope build(true);
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetBounds(0, 0, 200, 100);
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetParent(&keyboard);
  panel->SetBounds(10, 20, 60, 50);
  auto* key = new TqnKBKey(&keyboard);
  key->SetParent(panel);
  key->SetBounds(3, 4, 20, 10);

  keyboard.SetScale(3);
  EXPECT_EQ(keyboard.Width(), 600);
  EXPECT_EQ(panel->BoundsRect(), (Rect{30, 60, 210, 210}));
  EXPECT_EQ(key->BoundsRect(), (Rect{9, 12, 69, 42}));
  // The stored geometry keeps the unscaled values the user set.
  EXPECT_EQ(key->pLeft(), 3);
  EXPECT_EQ(key->sWidth(), 20);
  EXPECT_EQ(panel->Bevel()->Scale(), 3);
  // 9 and 0 are expected to leave zoom 3 in force, and setting 3 again must change nothing.
  for (int bad : {9, 0, 3}) {
    keyboard.SetScale(bad);
    EXPECT_EQ(key->BoundsRect(), (Rect{9, 12, 69, 42})) << bad;
  }
}

// Zooming from stored values rather than from the shown ones keeps the key at (5, 6) with size 30
// by 20 exactly at {5z, 6z, 35z, 26z} for every zoom z.
TEST(DesignerModelBuild, ZoomingThroughSeveralFactorsAndBackGivesTheSameGeometry) {
  DesignerBuildScope build(true);
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetBounds(0, 0, 300, 200);
  auto* pages = new TqnKBPageControl(&keyboard);
  pages->SetParent(&keyboard);
  pages->SetBounds(10, 10, 150, 120);
  auto* page = new TqnKBPage(&keyboard);
  pages->AddPage(page);
  auto* key = new TqnKBKey(&keyboard);
  key->SetParent(page);
  key->SetBounds(5, 6, 30, 20);
  auto geometry = [&] {
    return std::vector<Rect>{keyboard.BoundsRect(), pages->BoundsRect(), page->BoundsRect(), key->BoundsRect()};
  };
  const std::vector<Rect> shown = geometry();
  // The page fills its page control at every zoom.
  for (int zoom : {3, 1, 2, 8, 5, 1}) {
    keyboard.SetScale(zoom);
    EXPECT_EQ(page->BoundsRect(), (Rect{0, 0, pages->ClientWidth(), pages->ClientHeight()})) << zoom;
    EXPECT_EQ(key->BoundsRect(), (Rect{5 * zoom, 6 * zoom, 35 * zoom, 26 * zoom})) << zoom;
  }
  // Ending on zoom 1 must give back the bounds shown before any zoom.
  EXPECT_EQ(geometry(), shown);
}

// The same click runs in both builds: only the runtime build presses the key.
TEST(DesignerModelBuild, AClickNeitherPressesNorLatchesAKey) {
  for (bool designer : {true, false}) {
    DesignerBuildScope build(designer);
    TqnKBKey key(nullptr);
    key.SetBounds(0, 0, 40, 40);
    key.MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
    EXPECT_EQ(key.KeyState(), designer ? ksReleased : ksPressed) << designer;
    // The button is let go again before the next round builds its own key.
    key.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  }
}

// In the designer build, activating a page leaves nothing in the control's page history.
TEST(DesignerModelBuild, PageActivationsKeepNoHistory) {
  DesignerBuildScope build(true);
  TqnKBKeyboard keyboard(nullptr);
  auto* pc = new TqnKBPageControl(&keyboard);
  pc->SetParent(&keyboard);
  auto* a = new TqnKBPage(&keyboard);
  auto* b = new TqnKBPage(&keyboard);
  pc->AddPage(a);
  pc->AddPage(b);
  pc->SetActivePage(a);
  EXPECT_EQ(pc->ActivePage(), a);
  EXPECT_TRUE(pc->History().empty());
}

// Every handle of a selected control is one fillRect, eight in all. A lone selection paints them
// in clBtnText, and each control of a multiple selection paints them in clBtnShadow.
TEST_F(DesignerTest, HandlesPaintInButtonTextForOneAndShadowForSeveral) {
  TControl* a = draw(dtKey, {10, 10, 50, 50});
  TControl* b = draw(dtKey, {100, 10, 140, 50});
  auto handleFills = [](TControl* c) {
    RecordingCanvas canvas;
    c->Paint(canvas);
    int text = 0, shadow = 0;
    for (const std::string& call : canvas.calls()) {
      // rfind with position 0 only tests whether the call starts with "fillRect".
      if (call.rfind("fillRect", 0) != 0) continue;
      if (call.find(RecordingCanvas::describe(colors::clBtnText)) != std::string::npos) ++text;
      if (call.find(RecordingCanvas::describe(colors::clBtnShadow)) != std::string::npos) ++shadow;
    }
    return std::pair{text, shadow};
  };
  doc_->Selection().Select(a);
  EXPECT_EQ(handleFills(a), (std::pair{8, 0}));
  EXPECT_EQ(handleFills(b), (std::pair{0, 0}));
  doc_->Selection().Add(b);
  EXPECT_EQ(handleFills(a), (std::pair{0, 8}));
  EXPECT_EQ(handleFills(b), (std::pair{0, 8}));
}

// Each kind of empty control paints something to be seen in the designer.
TEST_F(DesignerTest, PlaceholdersShowRegionsEmptyImagesAndHatchedPageControls) {
  auto paint = [](TControl* c) {
    RecordingCanvas canvas;
    c->Paint(canvas);
    return canvas.calls();
  };
  TControl* region = draw(dtRegion, {10, 10, 50, 50});
  const auto regionCalls = paint(region);
  // The region is drawn at 10 to 50, so its fill covers it in its own coordinates, 0 to 40.
  EXPECT_TRUE(std::any_of(regionCalls.begin(), regionCalls.end(),
                          [](const std::string& c) { return c.rfind("fillRect(0,0,40,40)", 0) == 0; }));
  TControl* image = draw(dtImage, {60, 10, 100, 50});
  const auto imageCalls = paint(image);
  // The image has no picture, so exactly two lines are expected.
  EXPECT_EQ(std::count_if(imageCalls.begin(), imageCalls.end(),
                          [](const std::string& c) { return c.rfind("line(", 0) == 0; }),
            2);
  auto* pc = static_cast<TqnKBPageControl*>(draw(dtPageControl, {110, 10, 200, 100}));
  const auto pcCalls = paint(pc);
  // The page control's placeholder shows as a diagCross pattern somewhere in its calls.
  EXPECT_TRUE(std::any_of(pcCalls.begin(), pcCalls.end(),
                          [](const std::string& c) { return c.find("diagCross") != std::string::npos; }));
}

}  // namespace
}  // namespace clavo::designer::testing
