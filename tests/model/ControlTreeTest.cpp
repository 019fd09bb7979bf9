/*
 * Exercises the control tree: child order, SetChildrenOrder, hit-testing and mouse routing through
 * ControlInput, destruction, painting and invalidation. The fixture builds a 200x100 root Panel
 * holding two overlapping Boxes and a Panel that holds one Box. Boxes and Panels append their
 * mouse events to the fixture's events through gLog, which SetUp points there and TearDown clears.
 * RecordingHost captures the rectangles a tree asks its host to repaint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/controls/ControlInput.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"

using namespace clavo;
using namespace clavo::model;

namespace {

// Points at the running fixture's event list; while it is null, log drops messages, so controls
// used outside a fixture log nothing.
std::vector<std::string>* gLog = nullptr;

void log(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Windowless control that fills its client rect with its color and logs each mouse event as "name
// event x,y", with coordinates local to the control: a press at 12,12 on A, whose left and top are
// 10, logs "A down 2,2".
class Box : public TGraphicControl {
 public:
  explicit Box(TComponent* owner) : TGraphicControl(owner) {}
  void Paint(Canvas& c) override {
    c.setBrush(Brush::solid(GetColor()));
    c.fillRect(ClientRect());
  }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    log(Name() + " down " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseMove(TShiftState, int x, int y) override {
    log(Name() + " move " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton, TShiftState, int x, int y) override {
    log(Name() + " up " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseEnter() override { log(Name() + " enter"); }
  void MouseLeave() override { log(Name() + " leave"); }
};

// Windowed container that paints like Box but logs only enter, leave and down.
class Panel : public TCustomControl {
 public:
  explicit Panel(TComponent* owner) : TCustomControl(owner) {}
  void Paint(Canvas& c) override {
    c.setBrush(Brush::solid(GetColor()));
    c.fillRect(ClientRect());
  }
  void MouseEnter() override { log(Name() + " enter"); }
  void MouseLeave() override { log(Name() + " leave"); }
  void MouseDown(TMouseButton, TShiftState, int x, int y) override {
    log(Name() + " down " + std::to_string(x) + "," + std::to_string(y));
  }
};

// Stores every invalidated rectangle in order, so tests can read back what was repainted and
// where.
struct RecordingHost : ControlHost {
  std::vector<Rect> rects;
  void invalidate(const Rect& r) override { rects.push_back(r); }
};

class ControlTree : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &events;
    root = std::make_unique<Panel>(nullptr);
    root->SetName("Root");
    root->SetBounds(0, 0, 200, 100);
    panel = make<Panel>("Panel", root.get(), {100, 50, 80, 40});
    a = make<Box>("A", root.get(), {10, 10, 30, 30});
    b = make<Box>("B", root.get(), {20, 20, 30, 30});  // above A where they overlap
    inner = make<Box>("Inner", panel, {5, 5, 10, 10});
  }
  void TearDown() override { gLog = nullptr; }

  // The Rect's Right and Bottom carry width and height, because SetBounds takes them that way: A
  // at {10,10,30,30} covers 10..40 in each direction. Every control is owned by root even when
  // parented elsewhere, so destroying root frees Inner too.
  template <class T>
  T* make(const std::string& name, TWinControl* parent, Rect r) {
    auto* c = new T(root.get());
    c->SetName(name);
    c->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
    c->SetParent(parent);
    return c;
  }

  std::vector<std::string> events;
  std::unique_ptr<Panel> root;
  Panel* panel = nullptr;
  Box* a = nullptr;
  Box* b = nullptr;
  Box* inner = nullptr;
};

// Windowless children come before windowed ones. BringToFront and SendToBack reorder A and B only
// among the windowless, and Panel stays last.
TEST_F(ControlTree, ChildrenAreWindowlessFirstThenWindowedInZOrder) {
  std::vector<std::string> names;
  for (TControl* c : root->controls()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "Panel"}));
  a->BringToFront();
  b->SendToBack();
  names.clear();
  root->GetChildren([&](TComponent* c) { names.push_back(c->Name()); }, root.get());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "Panel"}));
}

// Many children placed in one call, as an undo puts back the controls it
// recreated on top: the listed ones land at their places, the others keep
// their order around them, and only those that moved are repainted. Boxes
// are named by letter; '?' is a child of another container, '-' none.
TEST_F(ControlTree, SetChildrenOrderPutsListedChildrenAtTheirPlaces) {
  // places pairs a child letter with its target index. repainted holds the letters of the
  // invalidated children, sorted.
  struct Case {
    const char* name;
    std::string before;
    std::vector<std::pair<char, int>> places;
    std::string after;
    std::string repainted;
  };
  const Case cases[] = {
      {"taken from amid their siblings and put on top", "acebdf", {{'b', 1}, {'d', 3}, {'f', 5}}, "abcdef", "bd"},
      {"already in their places", "abcdef", {{'a', 0}, {'c', 2}}, "abcdef", ""},
      {"already on top, placed past it", "abcdef", {{'e', 99}, {'f', 99}}, "abcdef", ""},
      {"listed top first", "abcdef", {{'a', 5}, {'f', 0}}, "fbcdea", "af"},
      {"two at one place, in the order listed", "abcdef", {{'e', 1}, {'b', 1}}, "aebcdf", "be"},
      {"below the bottom and past the top", "abcdef", {{'a', 99}, {'f', -3}}, "fbcdea", "af"},
      {"listed twice, a stranger and none", "abcdef", {{'c', 0}, {'c', 5}, {'?', 0}, {'-', 2}}, "cabdef", "c"},
      {"every child", "fedcba", {{'a', 0}, {'b', 1}, {'c', 2}, {'d', 3}, {'e', 4}, {'f', 5}}, "abcdef", "abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel holder(nullptr);
    holder.SetBounds(0, 0, 100, 100);
    std::map<char, TControl*> boxes{{'?', inner}, {'-', nullptr}};
    for (char n : c.before) {
      auto* box = new Box(&holder);
      box->SetName(std::string(1, n));
      // Each box starts at x = 10 times its letter's offset, so an invalidated rect's Left divided
      // by 10 gives the letter back.
      box->SetBounds((n - 'a') * 10, 0, 5, 5);
      box->SetParent(&holder);
      boxes[n] = box;
    }
    RecordingHost host;
    // The host is attached only after the boxes are built, so only repaints caused by
    // SetChildrenOrder are recorded.
    holder.SetWindowHost(&host);
    std::vector<TWinControl::ChildPlace> places;
    for (auto [n, place] : c.places) places.push_back({boxes.at(n), place});
    holder.SetChildrenOrder(places);
    std::string after, repainted;
    for (TControl* child : holder.controls()) after += child->Name();
    for (const Rect& r : host.rects) repainted += char('a' + r.Left / 10);
    std::sort(repainted.begin(), repainted.end());
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(repainted, c.repainted);
    // Listing Inner, a child of another container, must leave it where it was.
    EXPECT_EQ(panel->controls(), std::vector<TControl*>{inner});
    // host is destroyed before holder at the end of each pass, so holder must not keep pointing at
    // it.
    holder.SetWindowHost(nullptr);
  }
}

TEST_F(ControlTree, SetChildrenOrderKeepsWindowedChildrenAboveWindowlessOnes) {
  // Panel, asked for place 0, still stays above the windowless children, while B placed at 0 drops
  // below A.
  root->SetChildrenOrder({{panel, 0}, {b, 0}});
  EXPECT_EQ(root->controls(), (std::vector<TControl*>{b, a, panel}));
}

// Point 25,25 lies in both A (10..40) and B (20..50), and B is on top. Point 107,57 lies in Panel
// (100..180 by 50..90) and in Inner (105..115 by 55..65). Point 250,5 is past root's width of 200.
TEST_F(ControlTree, HitTestingFindsTheTopmostDeepestControl) {
  ControlInput input(*root);
  EXPECT_EQ(input.controlAt({25, 25}), b);
  EXPECT_EQ(input.controlAt({12, 12}), a);
  EXPECT_EQ(input.controlAt({107, 57}), inner);
  EXPECT_EQ(input.controlAt({150, 80}), panel);
  EXPECT_EQ(input.controlAt({190, 5}), root.get());
  EXPECT_EQ(input.controlAt({250, 5}), nullptr);
  b->SetVisible(false);
  EXPECT_EQ(input.controlAt({25, 25}), a);
}

// A captures the pointer on mouseDown: moves and the release still go to A in A's coordinates
// (107-10 = 97), but enter and leave follow the pointer. After mouseUp, the move goes to Inner at
// 108-105 = 3.
TEST_F(ControlTree, CaptureEnterAndLeave) {
  ControlInput input(*root);
  input.mouseMove(0, {12, 12});
  input.mouseDown(TMouseButton::mbLeft, 0, {12, 12});
  input.mouseMove(0, {107, 57});  // dragged out: A keeps the pointer
  input.mouseUp(TMouseButton::mbLeft, 0, {107, 57});
  input.mouseMove(0, {108, 58});
  input.mouseLeftWindow();
  EXPECT_EQ(events, (std::vector<std::string>{"A enter", "A move 2,2", "A down 2,2", "A leave", "Inner enter",
                                              "A move 97,47", "A up 97,47", "Inner move 3,3", "Inner leave"}));
}

TEST_F(ControlTree, DestroyedControlsLeaveTheInputRouterAndTheirParent) {
  ControlInput input(*root);
  input.mouseDown(TMouseButton::mbLeft, 0, {12, 12});
  delete a;
  a = nullptr;
  input.mouseUp(TMouseButton::mbLeft, 0, {12, 12});  // no crash, goes to the root
  // Root held A, B and Panel. Deleting the captured A leaves two.
  EXPECT_EQ(root->ControlCount(), 2);
  delete panel;  // its child leaves with it
  EXPECT_EQ(root->ControlCount(), 1);
}

TEST_F(ControlTree, PaintTreeTranslatesAndClipsChildren) {
  root->SetColor(colors::clWhite);
  a->SetColor(colors::clRed);
  b->SetColor(colors::clBlue);
  panel->SetColor(colors::clGreen);
  inner->SetColor(colors::clYellow);
  RecordingCanvas canvas;
  root->PaintTree(canvas);
  std::vector<std::string> fills;
  for (const std::string& c : canvas.calls())
    if (c.rfind("fillRect", 0) == 0) fills.push_back(c);
  // Fills come in paint order (root, A, B, Panel, Inner) in root coordinates. Inner's own 5,5 is
  // shifted by Panel's 100,50.
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_NE(fills[0].find("(0,0,200,100)"), std::string::npos) << fills[0];
  EXPECT_NE(fills[1].find("(10,10,40,40)"), std::string::npos) << fills[1];
  EXPECT_NE(fills[2].find("(20,20,50,50)"), std::string::npos) << fills[2];
  EXPECT_NE(fills[3].find("(100,50,180,90)"), std::string::npos) << fills[3];
  EXPECT_NE(fills[4].find("(105,55,115,65)"), std::string::npos) << fills[4];
}

TEST_F(ControlTree, InvalidateReachesTheHostInRootCoordinates) {
  RecordingHost host;
  root->SetWindowHost(&host);
  inner->Invalidate();
  ASSERT_FALSE(host.rects.empty());
  // Inner's bounds are translated by its parent Panel's offset before they reach the host.
  EXPECT_EQ(host.rects.back(), (Rect{105, 55, 115, 65}));
  root->SetWindowHost(nullptr);
}

TEST_F(ControlTree, ParentCyclesAreRefused) {
  // Root may not become a child of its own descendant, and no control may be its own parent.
  EXPECT_THROW(root->SetParent(panel), EInvalidOperation);
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
}

}  // namespace
