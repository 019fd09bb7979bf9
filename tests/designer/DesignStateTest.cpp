// Objects in design state (held by a design window) against the same objects
// outside it: grab handles and their colours, zoom over unscaled geometry,
// inert keys, no page history, no timer, placeholders; and what belongs to
// one design window (pasted objects' events, the script-language observer)
// staying with it while other keyboards live in the same process.
#include <gtest/gtest.h>

#include "DesignerFixtures.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardTimer.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/model/sending/KeyNode.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/platform/FakeClock.h"
#include "clavo/platform/FakeKeyboardState.h"
#include "clavo/platform/RecordingCanvas.h"
#include "clavo/platform/RecordingInputSink.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;

TEST(DesignState, GrabHandlesFollowTheBoundsOfControlsInDesignStateOnly) {
  TqnKBKey key(nullptr);
  key.SetDesigning(true);
  key.SetBounds(0, 0, 40, 40);
  // The handles are 5 by 5. For width 40, the top-middle handle's left is (40 - 5) / 2 = 17 and
  // its right is 22; handle 7 is the bottom-right corner, 35 to 40.
  EXPECT_EQ(key.GrabHandles()[1], (Rect{17, 0, 22, 5}));
  EXPECT_EQ(key.GrabHandles()[7], (Rect{35, 35, 40, 40}));
  key.SetBounds(0, 0, 3, 40);
  // Division by 2 rounds toward zero: (3 - 5) / 2 = -1.
  EXPECT_EQ(key.GrabHandles()[1].Left, -1);
  // Right is always left plus 5: -1 + 5 = 4.
  EXPECT_EQ(key.GrabHandles()[1].Right, 4);

  TqnKBKey runtimeKey(nullptr);
  runtimeKey.SetBounds(0, 0, 40, 40);
  // Outside design state, every handle is an empty rect.
  EXPECT_EQ(runtimeKey.GrabHandles()[7], (Rect{0, 0, 0, 0}));
  // Sized before it took the state, it has its handles at once.
  runtimeKey.SetDesigning(true);
  EXPECT_EQ(runtimeKey.GrabHandles()[7], (Rect{35, 35, 40, 40}));
}

TEST(DesignState, ZoomScalesBoundsAndKeepsStoredGeometry) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetDesigning(true);
  keyboard.SetBounds(0, 0, 200, 100);
  auto* panel = new TqnKBPanel(&keyboard);
  panel->SetParent(&keyboard);
  // SetBounds takes left, top, width and height, whereas Rect is left, top, right and bottom.
  panel->SetBounds(10, 20, 60, 50);
  auto* key = new TqnKBKey(&keyboard);
  key->SetParent(panel);
  key->SetBounds(3, 4, 20, 10);

  keyboard.SetScale(3);
  EXPECT_EQ(keyboard.Width(), 600);
  EXPECT_EQ(panel->BoundsRect(), (Rect{30, 60, 210, 210}));
  // At scale 3 the panel goes to {30, 60, (10+60)*3 = 210, (20+50)*3 = 210}. The key goes to {9,
  // 12, (3+20)*3 = 69, (4+10)*3 = 42}.
  EXPECT_EQ(key->BoundsRect(), (Rect{9, 12, 69, 42}));
  // Stored geometry stays unscaled: pLeft is still 3 and sWidth is still 20.
  EXPECT_EQ(key->pLeft(), 3);
  EXPECT_EQ(key->sWidth(), 20);
  EXPECT_EQ(panel->Bevel()->Scale(), 3);
  // Neither 9 nor 0 changes the bounds, and setting 3 again leaves them as they are.
  for (int bad : {9, 0, 3}) {
    keyboard.SetScale(bad);
    EXPECT_EQ(key->BoundsRect(), (Rect{9, 12, 69, 42})) << bad;
  }
}

TEST(DesignState, ZoomingThroughSeveralFactorsAndBackGivesTheSameGeometry) {
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetDesigning(true);
  keyboard.SetBounds(0, 0, 300, 200);
  auto* pages = new TqnKBPageControl(&keyboard);
  pages->SetParent(&keyboard);
  pages->SetBounds(10, 10, 150, 120);
  auto* page = new TqnKBPage(&keyboard);
  pages->AddPage(page);
  auto* key = new TqnKBKey(&keyboard);
  key->SetParent(page);
  key->SetBounds(5, 6, 30, 20);
  // The whole chain from the keyboard down to the key, compared as one vector.
  auto geometry = [&] {
    return std::vector<Rect>{keyboard.BoundsRect(), pages->BoundsRect(), page->BoundsRect(), key->BoundsRect()};
  };
  const std::vector<Rect> shown = geometry();
  // The page fills its page control at every zoom.
  for (int zoom : {3, 1, 2, 8, 5, 1}) {
    keyboard.SetScale(zoom);
    EXPECT_EQ(page->BoundsRect(), (Rect{0, 0, pages->ClientWidth(), pages->ClientHeight()})) << zoom;
    // The key's bounds are relative to the page at 0,0. Its stored {5, 6, 30 wide, 20 high} at
    // zoom 5 gives {25, 30, 175, 130}.
    EXPECT_EQ(key->BoundsRect(), (Rect{5 * zoom, 6 * zoom, 35 * zoom, 26 * zoom})) << zoom;
  }
  EXPECT_EQ(geometry(), shown);
}

TEST(DesignState, AClickNeitherPressesNorLatchesAKeyInDesignState) {
  for (bool designing : {true, false}) {
    TqnKBKey key(nullptr);
    key.SetDesigning(designing);
    key.SetBounds(0, 0, 40, 40);
    key.MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
    EXPECT_EQ(key.KeyState(), designing ? ksReleased : ksPressed) << designing;
    // The mouse is released so the runtime key does not stay pressed when it is destroyed.
    key.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  }
}

TEST(DesignState, PageActivationsKeepNoHistoryInDesignState) {
  for (bool designing : {true, false}) {
    TqnKBKeyboard keyboard(nullptr);
    keyboard.SetDesigning(designing);
    auto* pc = new TqnKBPageControl(&keyboard);
    pc->SetParent(&keyboard);
    auto* a = new TqnKBPage(&keyboard);
    auto* b = new TqnKBPage(&keyboard);
    pc->AddPage(a);
    pc->AddPage(b);
    pc->SetActivePage(a);
    EXPECT_EQ(pc->ActivePage(), a) << designing;
    // At runtime, activating one page already leaves a history entry.
    EXPECT_EQ(pc->History().empty(), designing);
  }
}

// The timer settings reach the program's timer.
struct RecordingTimer : KeyboardTimer {
  // Each call becomes one string, so a test can see whether the timer was touched at all.
  void SetEnabled(bool enabled) override { calls.push_back(enabled ? "enabled" : "disabled"); }
  void SetInterval(int milliseconds) override { calls.push_back("interval " + std::to_string(milliseconds)); }
  std::vector<std::string> calls;
};

// A keyboard whose key types "A", on the default page of a page control.
std::string keyboardWithAKeyOnAPage() {
  // Classes are registered before any bytes are made, since the loads below create objects from
  // these bytes by class name.
  RegisterKeyboardClasses();
  TqnKBKeyboard source(nullptr);
  source.SetName("Keyboard");
  source.SetBounds(0, 0, 200, 100);
  // Every object is owned by `source` and goes with it at return; only the saved bytes leave this
  // function.
  auto* pages = new TqnKBPageControl(&source);
  pages->SetName("Pages");
  pages->SetParent(&source);
  pages->SetBounds(0, 0, 200, 100);
  auto* first = new TqnKBPage(&source);
  first->SetName("First");
  pages->AddPage(first);
  auto* second = new TqnKBPage(&source);
  second->SetName("Second");
  pages->AddPage(second);
  pages->SetDefaultPage(first);
  auto* key = new TqnKBKey(&source);
  key->SetName("KeyA");
  key->SetParent(first);
  key->SetBounds(10, 10, 40, 40);
  auto* node = new TqnKBKeyNode;
  node->SetVirtualKey('A');
  // A null parent node adds the node at the top of the key's keystrokes.
  key->Keystrokes()->AddNode(nullptr, node, false);
  return source.SaveToBinaryString();
}

// One keyboard read into a design window's keyboard and one outside it, both
// alive at once, each wired to its own recording platform services and both
// lent the same program host.
struct KeyboardUnderTest {
  KeyboardUnderTest(bool designing, const std::string& bytes, const ProgramHost& host) {
    // The state and all services are set before loading. That way each component read takes design
    // or runtime state, and the right sink, during reading itself.
    keyboard.SetDesigning(designing);
    keyboard.SetServices(&host);
    keyboard.Sender().SetInputSink(&sink);
    keyboard.Sender().SetKeyboardState(&lockKeys);
    keyboard.Sender().SetClock(&clock);
    keyboard.LoadFromBinaryString(bytes);
  }
  template <class T>
  T& find(const char* name) {
    auto* c = dynamic_cast<T*>(keyboard.FindComponentDeep(name));
    if (!c) throw std::runtime_error(std::string("no ") + name);
    return *c;
  }
  // The services are declared before the keyboard, so they are destroyed after it and outlive
  // every use through it.
  RecordingInputSink sink;
  FakeKeyboardState lockKeys;
  FakeClock clock;
  TqnKBKeyboard keyboard{nullptr};
};

TEST(DesignState, ADesignKeyboardAndARuntimeKeyboardAliveAtOnceEachBehaveAsTheirOwn) {
  RecordingTimer timer;
  ProgramHost host;
  host.timer = &timer;
  const std::string bytes = keyboardWithAKeyOnAPage();
  // Both keyboards share one timer through the host, so the calls log shows which of them reached
  // it.
  KeyboardUnderTest design(true, bytes, host), runtime(false, bytes, host);
  // Calls made while loading are cleared, so only SetTimerEnabled below is counted.
  timer.calls.clear();

  struct Case {
    const char* name;
    KeyboardUnderTest& k;
    bool designing;
  };
  for (const Case& c : {Case{"design", design, true}, Case{"runtime", runtime, false}}) {
    SCOPED_TRACE(c.name);
    // Everything read took the keyboard's state before its reading ended:
    // the page shown on load entered no history in design state.
    for (TComponent* owned : c.k.keyboard.components()) EXPECT_EQ(owned->Designing(), c.designing) << owned->Name();
    auto& pages = c.k.find<TqnKBPageControl>("Pages");
    EXPECT_EQ(pages.ActivePage(), &c.k.find<TqnKBPage>("First"));
    EXPECT_EQ(pages.History().empty(), c.designing);

    auto& key = c.k.find<TqnKBKey>("KeyA");
    key.MouseDown(TMouseButton::mbLeft, ssLeft, 5, 5);
    EXPECT_EQ(key.KeyState(), c.designing ? ksReleased : ksPressed);
    key.MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    // Only the runtime key sent input through its sink.
    EXPECT_EQ(c.k.sink.allRecords().empty(), c.designing);
    EXPECT_EQ(key.GrabHandles()[7] == (Rect{0, 0, 0, 0}), !c.designing);

    timer.calls.clear();
    // Only the runtime keyboard passes the enable on to the program's timer.
    c.k.keyboard.SetTimerEnabled(true);
    EXPECT_EQ(timer.calls.empty(), c.designing);
  }
}

TEST(DesignState, AScriptLanguageObserverHearsOfItsOwnKeyboardOnly) {
  TqnKBKeyboard a(nullptr), b(nullptr);
  std::vector<std::string> heardA, heardB;
  // Each observer records the language of the keyboard it hears about.
  a.SetScriptLanguageObserver([&](const TqnKBKeyboard& k) { heardA.push_back(k.ScriptLanguage().bytes()); });
  b.SetScriptLanguageObserver([&](const TqnKBKeyboard& k) { heardB.push_back(k.ScriptLanguage().bytes()); });
  a.SetScriptLanguage("JScript"_ansi);
  EXPECT_EQ(heardA, (std::vector<std::string>{"JScript"}));
  EXPECT_TRUE(heardB.empty());
  // Told while the keyboard is read too; the other hears nothing.
  b.LoadFromTextString("object Keyboard: TqnKBKeyboard\n  ScriptLanguage = 'PerlScript'\nend\n");
  ASSERT_FALSE(heardB.empty());
  EXPECT_EQ(heardB.front(), "PerlScript");
  EXPECT_EQ(b.ScriptLanguage(), "PerlScript"_ansi);
  EXPECT_EQ(heardA, (std::vector<std::string>{"JScript"}));
}

// A panel holding a key, each with an event bound to a script procedure,
// and a page control that shows its default page when read.
constexpr const char* kPastedObjects =
    "object Panel9: TqnKBPanel\n"
    "  OnButtonDown = PanelDown\n"
    "  object Key9: TqnKBKey\n"
    "    OnKeyPressed = KeyPressed\n"
    "  end\n"
    "end\n"
    "object Pages9: TqnKBPageControl\n"
    "  DefaultPage = Page9\n"
    "  object Page9: TqnKBPage\n"
    "  end\n"
    "end\n";

TEST_F(DesignerTest, PastedObjectsBindTheirEventsInTheKeyboardOfTheWindowTheyArePastedInto) {
  KeyboardDocument other(services_, 400, 300);
  struct Case {
    const char* name;
    KeyboardDocument& into;
    KeyboardDocument& elsewhere;
  };
  for (const Case& c : {Case{"the other window", other, *doc_}, Case{"this window", *doc_, other}}) {
    SCOPED_TRACE(c.name);
    // Taken before the paste, so events bound in the wrong window would show as growth here.
    const size_t boundElsewhere = c.elsewhere.EventFaker().Fakers().size();
    services_.ui.clipboard = kPastedObjects;
    // With the keyboard itself selected, the paste lands at its top level and leaves the two
    // pasted top objects selected: the panel first, then the page control.
    c.into.Selection().Select(c.into.GetKeyboard());
    c.into.Clipboard().Paste();
    // No message to the user means the paste reported no error.
    EXPECT_TRUE(services_.ui.messages.empty());
    ASSERT_EQ(c.into.Selection().Count(), 2);
    TControl* panel = c.into.Selection().Objects()[0];
    // The key is the panel's first child control.
    auto* key = static_cast<TWinControl*>(panel)->controls().at(0);
    EXPECT_EQ(c.into.EventFaker().GetScriptProc(panel, "OnButtonDown"), "PanelDown");
    EXPECT_EQ(c.into.EventFaker().GetScriptProc(key, "OnKeyPressed"), "KeyPressed");
    EXPECT_EQ(c.elsewhere.EventFaker().Fakers().size(), boundElsewhere);
    // In design state from their reading on: the page shown on reading
    // entered no history.
    auto* pages = static_cast<TqnKBPageControl*>(c.into.Selection().Objects()[1]);
    ASSERT_NE(pages->ActivePage(), nullptr);
    EXPECT_TRUE(pages->History().empty());
    EXPECT_TRUE(key->Designing());
  }
}

TEST_F(DesignerTest, HandlesPaintInButtonTextForOneAndShadowForSeveral) {
  TControl* a = draw(dtKey, {10, 10, 50, 50});
  TControl* b = draw(dtKey, {100, 10, 140, 50});
  // Counts fillRect calls in each colour: one per handle, eight handles per selected control.
  auto handleFills = [](TControl* c) {
    RecordingCanvas canvas;
    c->Paint(canvas);
    int text = 0, shadow = 0;
    for (const std::string& call : canvas.calls()) {
      if (call.rfind("fillRect", 0) != 0) continue;
      if (call.find(RecordingCanvas::describe(colors::clBtnText)) != std::string::npos) ++text;
      if (call.find(RecordingCanvas::describe(colors::clBtnShadow)) != std::string::npos) ++shadow;
    }
    return std::pair{text, shadow};
  };
  doc_->Selection().Select(a);
  // With a single selection, the selected control paints its eight handles in the button-text
  // colour, and the unselected control paints none.
  EXPECT_EQ(handleFills(a), (std::pair{8, 0}));
  EXPECT_EQ(handleFills(b), (std::pair{0, 0}));
  doc_->Selection().Add(b);
  // Once two are selected, both paint theirs in the shadow colour instead.
  EXPECT_EQ(handleFills(a), (std::pair{0, 8}));
  EXPECT_EQ(handleFills(b), (std::pair{0, 8}));
}

TEST_F(DesignerTest, PlaceholdersShowRegionsEmptyImagesAndHatchedPageControls) {
  auto paint = [](TControl* c) {
    RecordingCanvas canvas;
    c->Paint(canvas);
    return canvas.calls();
  };
  TControl* region = draw(dtRegion, {10, 10, 50, 50});
  const auto regionCalls = paint(region);
  // The region fills its whole client area, 40 by 40 in its own coordinates.
  EXPECT_TRUE(std::any_of(regionCalls.begin(), regionCalls.end(),
                          [](const std::string& c) { return c.rfind("fillRect(0,0,40,40)", 0) == 0; }));
  TControl* image = draw(dtImage, {60, 10, 100, 50});
  const auto imageCalls = paint(image);
  // An empty image draws exactly two lines.
  EXPECT_EQ(std::count_if(imageCalls.begin(), imageCalls.end(),
                          [](const std::string& c) { return c.rfind("line(", 0) == 0; }),
            2);
  auto* pc = static_cast<TqnKBPageControl*>(draw(dtPageControl, {110, 10, 200, 100}));
  const auto pcCalls = paint(pc);
  // The page control is filled with a diagonal-cross hatch.
  EXPECT_TRUE(std::any_of(pcCalls.begin(), pcCalls.end(),
                          [](const std::string& c) { return c.find("diagCross") != std::string::npos; }));
}

}  // namespace
}  // namespace clavo::designer::testing
