#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clavo/model/controls/ControlInput.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"

using namespace clavo;
using namespace clavo::model;

namespace {

std::vector<std::string>* gLog = nullptr;

void log(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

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
  EXPECT_EQ(host.rects.back(), (Rect{105, 55, 115, 65}));
  root->SetWindowHost(nullptr);
}

TEST_F(ControlTree, ParentCyclesAreRefused) {
  EXPECT_THROW(root->SetParent(panel), EInvalidOperation);
  EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
}

}  // namespace
