// Surfaces and windowless controls: scale and stored geometry, names,
// deep lookup, grid, coordinate conversion, pointer events, assignment.
#include <gtest/gtest.h>

#include "KeyboardFixtures.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"

namespace clavo::model::testing {
namespace {

// SetUp registers the keyboard test classes before each test, so the class infos and the stream
// reading that the tests rely on are in place.
class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { registerKeyboardTestClasses(); }
};

// Keeps the declaration order of cls.props, so comparing two of these vectors checks the order of
// the properties as well as the set.
std::vector<std::string> propNames(const ClassInfo& cls) {
  std::vector<std::string> names;
  for (const PropInfo& p : cls.props) names.push_back(p.name);
  return names;
}

// Keeps only the properties whose stored rule is anything other than Never, that is, the names the
// writer may put into a stream.
std::vector<std::string> storedNames(const ClassInfo& cls) {
  std::vector<std::string> names;
  for (const PropInfo& p : cls.props)
    if (p.stored != StoredRule::Never) names.push_back(p.name);
  return names;
}

// Each class publishes the eleven common properties first and then its own tail; vector equality
// compares element by element, so one swapped pair fails the test.
TEST_F(SurfaceTest, PublishedPropertiesKeepTheStreamingOrder) {
  const std::vector<std::string> common = {"Name",   "Tag",  "Left",     "Top",         "Width",      "Height",
                                           "Cursor", "Hint", "HelpType", "HelpKeyword", "HelpContext"};
  // Appends to a copy, so common stays unchanged for the next class's expectation.
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = common;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  EXPECT_EQ(propNames(TqnKBPage::staticClassInfo()),
            with({"Bevel", "Color", "OnActivate", "OnButtonDown", "OnButtonUp", "OnDeactivate", "OnMouseEnter",
                  "OnMouseLeave", "OnPointerMove"}));
  EXPECT_EQ(propNames(TqnKBPanel::staticClassInfo()),
            with({"sHeight", "sWidth", "pLeft", "pTop", "Bevel", "Color", "OnButtonDown", "OnButtonUp", "OnMouseEnter",
                  "OnMouseLeave", "OnPointerMove"}));
  EXPECT_EQ(propNames(TqnKBPageControl::staticClassInfo()),
            with({"sHeight", "sWidth", "pLeft", "pTop", "DefaultPage", "OnPageChanged", "OnPageChanging"}));
  EXPECT_EQ(propNames(TqnKBIndicator::staticClassInfo()),
            with({"pLeft", "pTop", "sHeight", "sWidth", "Color", "OnButtonDown", "OnButtonUp", "OnMouseEnter",
                  "OnMouseLeave", "OnPointerMove", "MonitorIndicator", "OffBevel", "OffCaption", "OnBevel", "OnCaption",
                  "State", "Transparent", "OnStateChanged", "OnStateChanging"}));
  EXPECT_EQ(propNames(TqnKBKeyboard::staticClassInfo()),
            with({"sHeight",        "sWidth",       "Bevel",         "Color",          "GlobalPageControl",
                  "GridHeight",     "GridWidth",    "IndStates",     "KeyboardScript", "KeySound",
                  "ScriptLanguage", "TimerEnabled", "TimerInterval", "OnButtonDown",   "OnButtonUp",
                  "OnHide",         "OnLoad",       "OnMouseEnter",  "OnMouseLeave",   "OnPointerMove",
                  "OnShow",         "OnTimer"}));
  EXPECT_EQ(propNames(TqnKBIndState::staticClassInfo()),
            (std::vector<std::string>{"IndNo", "Name", "State", "OnStateChanged", "OnStateChanging"}));
  EXPECT_EQ(propNames(TqnKBBevel::staticClassInfo()),
            (std::vector<std::string>{"Border", "BorderWidth", "BottomColor", "Inner", "InnerWidth", "Outer",
                                      "OuterWidth", "Spacing", "TopColor"}));
  // A caption adds nothing to the common list.
  EXPECT_EQ(propNames(TqnKBCaption::staticClassInfo()), common);
  // The platform bounds and Cursor are never written; Name travels in the header.
  for (const ClassInfo* cls : {&TqnKBPanel::staticClassInfo(), &TqnKBIndicator::staticClassInfo()}) {
    auto stored = storedNames(*cls);
    // The panel publishes no State, so its count is zero either way; the indicator publishes State
    // but must not store it.
    for (const char* hidden : {"Name", "Left", "Top", "Width", "Height", "Cursor", "State"})
      EXPECT_EQ(std::count(stored.begin(), stored.end(), hidden), 0) << cls->name << " " << hidden;
  }
}

// A fresh control is 40 by 40 at scale 1, and Width is sWidth times the scale: 40 * 3 = 120, while
// sWidth keeps the unscaled 40.
TEST_F(SurfaceTest, ControlScaleMultipliesTheStoredGeometry) {
  TqnKBControl control(nullptr);
  EXPECT_EQ(control.Width(), 40);
  EXPECT_EQ(control.Height(), 40);
  control.SetScale(3);
  EXPECT_EQ(control.Width(), 120);
  EXPECT_EQ(control.sWidth(), 40);
  // 9 lies above the largest scale the tests accept (8), and 0 and -1 are not positive, so they
  // are ignored; 3 equals the current scale. After each value the scale must still be 3 and the
  // width 120.
  for (int refused : {9, 0, -1, 3}) {
    control.SetScale(refused);
    EXPECT_EQ(control.Scale(), 3);
    EXPECT_EQ(control.Width(), 120);
  }

  // SetLeft(7) at scale 2 stores 7 / 2 = 3 in pLeft, because integer division drops the remainder.
  // Rescaling to 4 then gives Left 3 * 4 = 12, not 14. SetpTop(5) at scale 4 gives Top 20.
  TqnKBControl moved(nullptr);
  moved.SetScale(2);
  moved.SetLeft(7);
  EXPECT_EQ(moved.pLeft(), 3);
  moved.SetScale(4);
  EXPECT_EQ(moved.Left(), 12);
  moved.SetpTop(5);
  EXPECT_EQ(moved.Top(), 20);
}

// At scale 8, INT32_MAX * 8 and INT32_MIN * 8 would overflow an int, so the scaled values saturate
// at the int limits instead of wrapping.
TEST_F(SurfaceTest, ScaledGeometryIsClampedInsteadOfOverflowing) {
  TqnKBControl control(nullptr);
  control.SetScale(8);
  control.SetsWidth(INT32_MAX);
  control.SetpLeft(INT32_MIN);
  EXPECT_EQ(control.Width(), INT32_MAX);
  EXPECT_EQ(control.Left(), INT32_MIN);
  control.SetScale(7);  // rescaling huge edges stays in range
  EXPECT_GE(control.Width(), 0);
}

// Each pattern is a length byte followed by the property name, the form a name takes in the
// stream. None of the four platform bounds may appear.
TEST_F(SurfaceTest, StoredGeometryTravelsUnscaledAndBoundsDoNot) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetName("Keyboard1");
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetName("Panel1");
  panel->SetParent(&keyboard);
  panel->SetBounds(30, 40, 120, 80);
  auto* label = new TTestLabel(&keyboard);
  label->SetName("Label1");
  label->SetParent(panel);
  label->SetBounds(5, 6, 20, 10);
  // The panel has Left 30, Top 40, Width 120 and Height 80, and the label sits inside the panel at
  // (5,6) with size 20 by 10.
  const std::string bytes = writeRoot(&keyboard);
  for (const char* absent : {"\x04Left", "\x03Top", "\x05Width", "\x06Height"})
    EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;

  TqnKBKeyboard copy(nullptr);
  readInto(&copy, bytes);
  auto* panel2 = dynamic_cast<TqnKBPanel*>(copy.FindComponent("Panel1"));
  // The lowercase name checks that FindComponent matches names regardless of case.
  auto* label2 = dynamic_cast<TTestLabel*>(copy.FindComponent("label1"));
  ASSERT_TRUE(panel2 && label2);
  // Rect holds left, top, right and bottom, so the panel reads back as 30 + 120 = 150 and 40 + 80
  // = 120. It was rebuilt from the stored unscaled fields alone.
  EXPECT_EQ(panel2->BoundsRect(), (Rect{30, 40, 150, 120}));
  EXPECT_EQ(label2->BoundsRect(), (Rect{5, 6, 25, 16}));
  EXPECT_EQ(label2->Parent(), panel2);
}

// On an empty keyboard an empty stem yields the bare class stem. Once components exist, the number
// starts at 1 even when the bare stem is free (Label1, Indicator1).
TEST_F(SurfaceTest, UniqueNamesCountFromTheStemIgnoringCase) {
  TqnKBKeyboard keyboard(nullptr);
  EXPECT_EQ(keyboard.MakeUniqueName(TTestLabel::staticClassInfo(), nullptr, ""), "Label");  // empty keyboard
  auto* key = new TTestLabel(&keyboard);
  key->SetName("shift");
  auto* indicator = new TqnKBIndicator(&keyboard);
  indicator->SetName("Ind");
  auto* caption = new TTestLabel(indicator);  // owned one level down
  caption->SetName("Shift1");

  // "shift" clashes with Shift regardless of case, and the search also reaches Shift1, which is
  // owned one level down. The first free name is therefore Shift2.
  EXPECT_EQ(keyboard.MakeUniqueName(TTestLabel::staticClassInfo(), nullptr, "Shift"), "Shift2");
  // key is the component being named, so its own name does not count as a clash.
  EXPECT_EQ(keyboard.MakeUniqueName(TTestLabel::staticClassInfo(), key, "Shift"), "Shift");  // finds itself
  EXPECT_EQ(keyboard.MakeUniqueName(TTestLabel::staticClassInfo(), nullptr, "Other"), "Other");
  EXPECT_EQ(keyboard.MakeUniqueName(TTestLabel::staticClassInfo(), nullptr, ""), "Label1");
  caption->SetName("LABEL1");
  // LABEL1 clashes with Label1 regardless of case, so the count moves on to 2.
  EXPECT_EQ(keyboard.MakeUniqueName(TTestLabel::staticClassInfo(), nullptr, ""), "Label2");
  EXPECT_EQ(keyboard.MakeUniqueName(TqnKBIndicator::staticClassInfo(), nullptr, ""), "Indicator1");
}

// The deep search walks owned components recursively and matches names regardless of case. It
// never returns the root it starts from, it finds nothing for an empty name, and it can start from
// any owner, such as the indicator.
TEST_F(SurfaceTest, FindComponentDeepDescendsThroughOwnedSurfacesAndControls) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetName("Keyboard1");
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetName("Panel1");
  auto* inner = new TqnKBPanel(panel);  // a surface owned by a surface
  inner->SetName("Inner");
  auto* indicator = new TqnKBIndicator(&keyboard);
  indicator->SetName("Ind1");
  auto* caption = new TTestLabel(indicator);
  caption->SetName("Label3");

  EXPECT_EQ(keyboard.FindComponentDeep("LABEL3"), caption);
  EXPECT_EQ(keyboard.FindComponentDeep("inner"), inner);
  EXPECT_EQ(keyboard.FindComponentDeep("Keyboard1"), nullptr);
  EXPECT_EQ(keyboard.FindComponentDeep(""), nullptr);
  EXPECT_EQ(indicator->FindComponentDeep("Label3"), caption);
  EXPECT_EQ(keyboard.FindControl("Ind1"), indicator);
}

// The keyboard's grid size reaches the page control (its child), the page (added to the page
// control) and the panel (parented by the page).
TEST_F(SurfaceTest, GridSizePropagatesDownTheSurfaceTree) {
  TqnKBKeyboard keyboard(nullptr);
  auto* pageControl = new TqnKBPageControl(&keyboard);
  pageControl->SetParent(&keyboard);
  auto* page = new TqnKBPage(&keyboard);
  pageControl->AddPage(page);
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetParent(page);

  keyboard.SetGridWidth(20);
  keyboard.SetGridHeight(15);
  for (TqnKBSurface* s : std::vector<TqnKBSurface*>{pageControl, page, panel}) {
    EXPECT_EQ(s->GridWidth(), 20);
    EXPECT_EQ(s->GridHeight(), 15);
  }
  // A surface that already has the value stops the walk there.
  page->SetGridWidth(40);
  // The panel still held 20 from the keyboard, so the page passes its new 40 down.
  EXPECT_EQ(panel->GridWidth(), 40);
  panel->SetGridWidth(10);
  // The page already holds 40, so the walk stops there and the panel keeps its own 10. The page
  // control, which held 20, takes 40.
  keyboard.SetGridWidth(40);
  EXPECT_EQ(pageControl->GridWidth(), 40);
  EXPECT_EQ(panel->GridWidth(), 10);
}

TEST_F(SurfaceTest, GridDotsFollowTheRootSurfaceFlag) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetBounds(0, 0, 35, 25);
  keyboard.SetColor(colors::clWhite);
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetParent(&keyboard);
  panel->SetBounds(0, 0, 25, 25);
  panel->SetColor(colors::clBlack);

  // rfind with position 0 is a prefix test, so only the pixel calls are kept from the recorded
  // canvas.
  auto pixels = [](TqnKBSurface& s) {
    RecordingCanvas canvas;
    s.Paint(canvas);
    std::vector<std::string> out;
    for (const std::string& c : canvas.calls())
      if (c.rfind("pixel", 0) == 0) out.push_back(c);
    return out;
  };
  // Only the root surface's flag decides, so GetShowGrid reports the keyboard's value, not what
  // the panel was given.
  panel->SetShowGrid(true);  // no effect while the keyboard's flag is off
  EXPECT_TRUE(pixels(*panel).empty());
  EXPECT_TRUE(panel->GetShowGrid() == false);

  keyboard.SetShowGrid(true);
  // Dots fall every 10 pixels strictly inside the 35 by 25 keyboard: x is 10, 20 or 30 and y is 10
  // or 20, six dots in all. Their colour depends on the fill beneath, which differs between the
  // white keyboard and the black panel.
  EXPECT_EQ(pixels(keyboard),
            (std::vector<std::string>{"pixel(10,10) $007F7F7F", "pixel(10,20) $007F7F7F", "pixel(20,10) $007F7F7F",
                                      "pixel(20,20) $007F7F7F", "pixel(30,10) $007F7F7F", "pixel(30,20) $007F7F7F"}));
  // The 25 by 25 panel fits dots at x and y of 10 and 20 only, four in all.
  EXPECT_EQ(pixels(*panel).size(), 4u);
  EXPECT_EQ(pixels(*panel).front(), "pixel(10,10) $00808080");

  // A step of 0 or less draws no grid.
  for (int step : {0, -10}) {
    // The keyboard's setter also passes the step to the panel, whose current value differs, so its
    // grid would vanish as well.
    keyboard.SetGridWidth(step);
    EXPECT_TRUE(pixels(keyboard).empty()) << step;
  }
}

// The bevel frame covers the full bounds with width 1. The fill is then inset by that width on
// each side: (1,1,19,9) inside a 20 by 10 panel.
TEST_F(SurfaceTest, SurfacePaintDrawsBevelThenFillsTheInside) {
  TqnKBPanel panel(nullptr);
  panel.SetBounds(0, 0, 20, 10);
  panel.SetColor(colors::clRed);
  RecordingCanvas canvas;
  panel.Paint(canvas);
  ASSERT_EQ(canvas.calls().size(), 2u);
  EXPECT_EQ(canvas.calls()[0], "frame3D(0,0,20,10) $80000014/$80000010 x1");
  EXPECT_EQ(canvas.calls()[1], "fillRect(1,1,19,9) solid $000000FF");
}

// Offsets add up through each parent: 5 + 10 + 100 = 115 and 5 + 20 + 50 = 75. A null ancestor
// stops at the immediate parent, giving (15,25), and a null control yields (0,0).
TEST_F(SurfaceTest, ClientToParentAddsOffsetsUpToTheAncestor) {
  TqnKBKeyboard keyboard(nullptr);
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetParent(&keyboard);
  panel->SetBounds(100, 50, 200, 200);
  auto* control = new TTestLabel(&keyboard);
  control->SetName("Label1");
  control->SetParent(panel);
  control->SetBounds(10, 20, 40, 40);

  EXPECT_EQ(ClientToParent(control, {5, 5}, &keyboard), (Point{115, 75}));
  EXPECT_EQ(ClientToParent(control, {5, 5}, nullptr), (Point{15, 25}));
  EXPECT_EQ(ClientToParent(nullptr, {5, 5}, &keyboard), (Point{0, 0}));

  TqnKBPanel stranger(nullptr);
  try {
    // A surface that is not among the control's ancestors raises EInvalidOperation naming the
    // control.
    ClientToParent(control, {5, 5}, &stranger);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.message(), "Parent given is not a parent of 'Label1'");
  }
  TTestLabel orphan(nullptr);
  orphan.SetName("Orphan");
  try {
    // A control with no parent at all raises an error even when no ancestor is asked for.
    ClientToParent(&orphan, {0, 0}, nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.message(), "Control 'Orphan' has no parent window");
  }
}

// Pointer events go to the control under the pointer in that control's own coordinates. The label
// at (10,10) sees (15,15) as 5,5, and the right button raises nothing.
TEST_F(SurfaceTest, PointerEventsFireForTheLeftButtonAndEveryMove) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetBounds(0, 0, 200, 200);
  auto* label = new TTestLabel(&keyboard);
  label->SetParent(&keyboard);
  label->SetBounds(10, 10, 40, 40);
  std::vector<std::string> log;
  auto pos = [&](const char* what) {
    // The handler captures log by reference and what by value; it is stored in the event and
    // called after pos has returned.
    return [&log, what](TObject* sender, int x, int y) {
      log.push_back(std::string(what) + " " + sender->ClassName() + " " + std::to_string(x) + "," + std::to_string(y));
    };
  };
  auto note = [&](const char* what) {
    return [&log, what](TObject* sender) { log.push_back(std::string(what) + " " + sender->ClassName()); };
  };
  label->OnButtonDown = TPosEvent(nullptr, pos("down"));
  label->OnButtonUp = TPosEvent(nullptr, pos("up"));
  label->OnPointerMove = TPosEvent(nullptr, pos("move"));
  label->OnMouseEnter = TNotifyEvent(nullptr, note("enter"));
  label->OnMouseLeave = TNotifyEvent(nullptr, note("leave"));
  keyboard.OnButtonDown = TPosEvent(nullptr, pos("down"));
  keyboard.OnMouseEnter = TNotifyEvent(nullptr, note("enter"));

  ControlInput input(keyboard);
  input.mouseMove(0, {15, 15});
  input.mouseDown(TMouseButton::mbRight, 0, {15, 15});
  input.mouseMove(0, {20, 25});
  input.mouseUp(TMouseButton::mbRight, 0, {20, 25});
  input.mouseDown(TMouseButton::mbLeft, 0, {20, 25});
  input.mouseUp(TMouseButton::mbLeft, 0, {20, 25});
  // Leaving the label fires its leave and then the keyboard's enter. The keyboard has no move
  // handler, so no move is logged; it sits at the origin, so its down reports 100,100.
  input.mouseMove(0, {100, 100});
  input.mouseDown(TMouseButton::mbLeft, 0, {100, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"enter TTestLabel", "move TTestLabel 5,5", "move TTestLabel 10,15",
                                           "down TTestLabel 10,15", "up TTestLabel 10,15", "leave TTestLabel",
                                           "enter TqnKBKeyboard", "down TqnKBKeyboard 100,100"}));
}

// The source is parented to a keyboard whose grid flag is on, while the target has no root of its
// own.
TEST_F(SurfaceTest, AssignCopiesSurfaceAndControlPropertiesOnly) {
  TqnKBKeyboard root(nullptr);
  root.SetShowGrid(true);
  auto* source = new TqnKBPanel(&root);
  source->SetParent(&root);
  source->SetBounds(8, 9, 50, 60);
  source->SetGridWidth(7);
  source->SetColor(colors::clRed);
  source->Bevel()->SetOuterWidth(4);

  TqnKBPanel target(nullptr);
  target.Assign(*source);
  EXPECT_EQ(target.BoundsRect(), source->BoundsRect());
  EXPECT_EQ(target.GridWidth(), 7);
  EXPECT_EQ(target.GetColor(), colors::clRed);
  EXPECT_EQ(target.Bevel()->OuterWidth(), 4);
  // The target has no root, yet reports the flag that the source resolved through its keyboard.
  EXPECT_TRUE(target.GetShowGrid());  // the source's root-resolved flag

  TTestLabel label(nullptr);
  label.SetTransparent(true);
  label.SetScale(2);
  // At scale 2, bounds (4,6,20,30) are stored as pLeft 2, pTop 3, sWidth 10 and sHeight 15. At
  // scale 1 the copy therefore gets Rect{2, 3, 12, 18}.
  label.SetBounds(4, 6, 20, 30);
  TTestLabel copy(nullptr);
  copy.Assign(label);
  EXPECT_EQ(copy.BoundsRect(), (Rect{2, 3, 12, 18}));  // unscaled values at scale 1
  EXPECT_FALSE(copy.Transparent());

  TqnKBBevel bevel;
  try {
    target.Assign(bevel);
    FAIL();
  } catch (const Exception& e) {
    // An unrelated source type raises an Exception whose message names both classes.
    EXPECT_EQ(e.message(), "Cannot assign a TqnKBBevel to a TqnKBPanel");
  }
  target.Assign(target);  // assigning to itself changes nothing
  EXPECT_EQ(target.GridWidth(), 7);
}

TEST_F(SurfaceTest, PropertiesLeftOutOfAStreamTakeTheirDeclaredDefault) {
  // A keyboard starts with the button face colour, but its declared default
  // is the window colour, which the writer leaves out.
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetName("Keyboard1");
  // Setting Color equal to its declared default lets the writer leave it out.
  keyboard.SetColor(colors::clWindow);
  const std::string bytes = writeRoot(&keyboard);
  EXPECT_EQ(bytes.find(shortString("Color")), std::string::npos);
  auto copy = readNew(bytes);
  EXPECT_EQ(static_cast<TqnKBKeyboard*>(copy.get())->GetColor(), colors::clWindow);

  // A given root keeps what the stream does not carry.
  TqnKBKeyboard existing(nullptr);
  // The Color property is absent from the stream, so the existing keyboard keeps the colour its
  // constructor gave it.
  readInto(&existing, bytes);
  EXPECT_EQ(existing.GetColor(), colors::clBtnFace);
}

}  // namespace
}  // namespace clavo::model::testing
