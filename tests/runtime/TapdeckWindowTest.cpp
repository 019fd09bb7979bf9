/*
 * Tests the runtime window on the fixture's fakes. They cover the command-line options and stored
 * settings, placement, dragging and the click-to-place overlay, shapes cut by regions, tray
 * clicks, script-visible properties, lock-key polling, key repeat, script error boxes, program
 * starts, keyboard file loads and placement across two monitors. Each test drives the window
 * through its parts (Settings, Placement, Timers, Tray, Keyboards, ScriptErrors, ScriptMembers).
 * It then checks what the recording surface, tray and desktop hold, or the call log in the order
 * the calls were made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TapdeckFixture.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/UserSettings.h"

namespace clavo::runtime::testing {
namespace {

// True when the call log holds this exact entry.
bool called(const CallLog& calls, const std::string& what) {
  return std::find(calls.begin(), calls.end(), what) != calls.end();
}
// Gives calls.size() when the entry is missing, so a missing "overlay" can never come out before
// "show".
size_t indexOf(const CallLog& calls, const std::string& what) {
  return size_t(std::find(calls.begin(), calls.end(), what) - calls.begin());
}

using TapdeckStart = TapdeckFixture;

TEST_F(TapdeckStart, WithoutArgumentsShowsAnEmptyKeyboardAtTheLowerRight) {
  ASSERT_TRUE(start({}));
  EXPECT_TRUE(surface.visible);
  EXPECT_FALSE(called(calls, "ask"));
  // The default keyboard is 262x6 and is placed at the lower right of the primary work area
  // (1280x1000), giving 1018,994 to 1280,1000.
  EXPECT_EQ(surface.rect, (Rect{1280 - 262, 1000 - 6, 1280, 1000}));
  EXPECT_TRUE(tray.trayIcon);
  EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::Poll)]);
  // Changed settings are looked for a few times a second, no more: an idle
  // window rests.
  EXPECT_GE(surface.timerInterval[size_t(TapdeckTimer::Poll)], 100);
  // While the window is visible, the tray menu offers Hide and not Show.
  EXPECT_FALSE(tray.showItem);
  EXPECT_TRUE(tray.hideItem);
  EXPECT_EQ(window().Settings().SysTrayRClick(), stfMenu);
  EXPECT_TRUE(window().Settings().MenuOn());
  EXPECT_TRUE(window().Settings().TranslateNumPad());
  EXPECT_EQ(window().Settings().Position(), kpLowerRight);
}

TEST_F(TapdeckStart, AnAutomationStartHidesTheKeyboard) {
  // An automation start (comStart with "-Embedding") leaves the window hidden, so the tray offers
  // Show instead.
  ASSERT_TRUE(start({"-Embedding"}, true));
  EXPECT_FALSE(surface.visible);
  EXPECT_TRUE(tray.showItem);
  EXPECT_FALSE(tray.hideItem);
}

TEST_F(TapdeckStart, SettingsWrittenAtExitAreReadAtTheNextStart) {
  // In this run -p1 gives the upper left, -bl200 a blend of 200, -nm turns the menu off, -w9000
  // asks for a wait above the maximum, and -stlc2 sets the left tray click to 2.
  ASSERT_TRUE(start({"-p1", "-bl200", "-nm", "-w9000", "-exec", "-stlc2", "-ns"}));
  EXPECT_TRUE(window().Settings().ExecuteAllowed());
  EXPECT_EQ(window().Settings().Wait(), TfrmTapdeck::kMaxWait);
  // Exiting through finish stores the settings of this run.
  finish();

  // A second program start over the same registry, with no options, so every value checked below
  // comes from the registry.
  makeWindow();
  ASSERT_TRUE(start({}));
  EXPECT_EQ(window().Settings().Position(), kpUpperLeft);
  EXPECT_EQ(surface.rect.Left, 0);
  EXPECT_EQ(surface.rect.Top, 0);
  EXPECT_EQ(window().Settings().Blend(), 200);
  EXPECT_EQ(surface.alpha, 200);
  EXPECT_FALSE(window().Settings().MenuOn());
  EXPECT_EQ(window().Settings().Wait(), 5000u);
  EXPECT_EQ(window().Settings().SysTrayLClick(), 2);
  // "-exec" held for its own run only.
  EXPECT_FALSE(window().Settings().ExecuteAllowed());
}

TEST_F(TapdeckStart, AStoredPositionOfSevenIsKeptAndNotDraggable) {
  // The position is written straight into the registry before the start, not set through an
  // option.
  ASSERT_EQ(settingsKey().setDword("Position", 7), RegResult::Success);
  ASSERT_TRUE(start({}));
  EXPECT_EQ(window().Settings().Position(), 7);
  window().Placement().FormMouseDown(window().Keyboard(), {1, 1});
  EXPECT_FALSE(window().Placement().Dragging());
  finish();
  // The exit write keeps the 7 and does not replace it with another position.
  EXPECT_EQ(settingsKey().readDword("Position"), 7u);
}

TEST_F(TapdeckStart, ADamagedKeyboardFileIsReportedAndTheStartGoesOn) {
  const std::string bad = (dir / "bad.kbt").string();
  // The file exists on disk and in existingFiles, so the start takes it for a keyboard file and
  // fails only while reading it.
  writeFileAtomic(bad, "this is no keyboard");
  existingFiles.insert(bad);
  ASSERT_EQ(settingsKey().setDword("MenuOn", 0), RegResult::Success);
  ASSERT_TRUE(start({bad, "-p3", "-bl100"}));
  // The failure is printed exactly once, and the same text is the only message box shown.
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_FALSE(printed[0].empty());
  EXPECT_EQ(desktop.boxes, printed);
  // The settings and the options still hold.
  EXPECT_TRUE(window().SettingsLoaded());
  EXPECT_FALSE(window().Settings().MenuOn());
  // -p3 is read as the centre position, even though the keyboard argument before it failed.
  EXPECT_EQ(window().Settings().Position(), kpCenter);
  EXPECT_EQ(window().Settings().Blend(), 100);
  EXPECT_TRUE(surface.visible);
  EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::Poll)]);
}

TEST_F(TapdeckStart, CancellingTheOpenDialogEndsTheProgram) {
  // -O asks through the ports before anything is shown; when that ask is cancelled, FormCreate
  // returns false and closes without loading the settings.
  EXPECT_FALSE(start({"-O"}));
  EXPECT_TRUE(called(calls, "ask"));
  EXPECT_TRUE(called(calls, "close"));
  EXPECT_FALSE(surface.visible);
  EXPECT_FALSE(window().SettingsLoaded());
}

TEST_F(TapdeckStart, ClickToPlaceRunsOnlyWhenTheModeComesFirst) {
  makeWindow();
  // With -mc first, click-to-place is chosen before -p0 asks for a position, so the overlay opens
  // before the window is shown.
  ASSERT_TRUE(start({"-mc", "-p0"}));
  EXPECT_LT(indexOf(calls, "overlay"), indexOf(calls, "show"));
  // Polling, repeating and the keyboard timer wait while the overlay is up,
  // also when the start goes on meanwhile.
  EXPECT_EQ(desktop.overlayTimersSeen, (std::array<bool, 3>{false, false, false}));
  // The overlay stays open after FormCreate returns, and the poll timer stays off until the
  // overlay closes.
  ASSERT_TRUE(desktop.overlayUp());
  EXPECT_FALSE(surface.timerEnabled[size_t(TapdeckTimer::Poll)]);
  // Releasing the overlay at a point moves the window's top-left corner there and turns polling
  // back on.
  desktop.closeOverlay(Point{300, 200});
  EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::Poll)]);
  EXPECT_EQ(surface.rect.Left, 300);
  EXPECT_EQ(surface.rect.Top, 200);
  finish();

  // Opens or creates the key, so deleting it below succeeds and the second start begins with no
  // stored move mode.
  settingsKey();
  ASSERT_EQ(registry->deleteKey(RootKey::CurrentUser, kSettingsKey), RegResult::Success);
  makeWindow();
  // With the options reversed, the position comes before the mode, so no overlay opens and no drag
  // is armed, but the position is still anywhere.
  ASSERT_TRUE(start({"-p0", "-mc"}));
  EXPECT_FALSE(called(calls, "overlay"));
  EXPECT_FALSE(window().Placement().DragArmed());
  EXPECT_EQ(window().Settings().Position(), kpAnywhere);
}

TEST_F(TapdeckStart, LeftWithoutTopMovesToThatPlaceAsAnywhere) {
  // A left coordinate with no top still switches to anywhere; the top falls to 0 and no drag is
  // armed.
  ASSERT_TRUE(start({"-l100"}));
  EXPECT_EQ(window().Settings().Position(), kpAnywhere);
  EXPECT_EQ(surface.rect.Left, 100);
  EXPECT_EQ(surface.rect.Top, 0);
  EXPECT_FALSE(window().Placement().DragArmed());
}

using TapdeckWindow = TapdeckFixture;

TEST_F(TapdeckWindow, TheOverlayGivesTheActivationBackToTheTarget) {
  ASSERT_TRUE(start({}));
  desktop.foreground = 42;
  // Each poll tick records the foreground window as the target for keys, unless it is the window's
  // own handle.
  window().Timers().TimerTimer();
  desktop.foreground = surface.ownHandle;  // never taken as the target
  window().Timers().TimerTimer();
  EXPECT_EQ(window().Timers().LastTargetWindow(), 42u);
  desktop.foreground = 7;  // the overlay's own
  // Click mode followed by the anywhere position opens the overlay, while the foreground is now
  // the overlay's window 7.
  window().Settings().SetMoveMode(mmClick);
  window().Settings().SetPosition(uint8_t(kpAnywhere));
  EXPECT_FALSE(called(calls, "activate 42"));
  // Closing the overlay without a point still gives the activation back to target 42, not to 7.
  desktop.closeOverlay(std::nullopt);
  EXPECT_TRUE(called(calls, "activate 42"));
  EXPECT_EQ(desktop.foreground, 42u);
}

TEST_F(TapdeckWindow, ClickToPlaceReturnsAtOnceAndPlacesWhenTheOverlayCloses) {
  ASSERT_TRUE(start({"-p1"}));
  // -p1 put the window at the upper left, and this rect is where a cancelled overlay leaves it.
  const Rect before = surface.rect;
  window().Settings().SetMoveMode(mmClick);
  window().Settings().SetPosition(uint8_t(kpAnywhere));
  ASSERT_TRUE(desktop.overlayUp());
  EXPECT_TRUE(window().Placement().OverlayUp());
  // Asked again while it is up: no second overlay.
  window().Settings().SetPosition(uint8_t(kpUpperLeft));
  window().Settings().SetPosition(uint8_t(kpAnywhere));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "overlay"), 1);
  // A key repeat started meanwhile waits for the overlay too.
  window().StartKeyRepeat();
  // All three timers stay off while the overlay is open, even the key repeat just started.
  EXPECT_EQ(surface.timerEnabled, (std::array<bool, 3>{false, false, false}));
  struct Case {
    std::optional<Point> released;
    Point at;
  } cases[] = {{std::nullopt, {before.Left, before.Top}}, {Point{300, 200}, {300, 200}}};
  for (const Case& c : cases) {
    // The first case uses the overlay opened above; the second case opens a new one by leaving
    // anywhere and coming back.
    if (!desktop.overlayUp()) {
      window().Settings().SetPosition(uint8_t(kpUpperLeft));
      window().Settings().SetPosition(uint8_t(kpAnywhere));
    }
    ASSERT_TRUE(desktop.overlayUp());
    // With no point the window stays where it was; with a point its top-left corner moves there.
    desktop.closeOverlay(c.released);
    EXPECT_FALSE(window().Placement().OverlayUp());
    EXPECT_EQ((Point{surface.rect.Left, surface.rect.Top}), c.at);
    EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::Poll)]);
    // The key repeat started while the overlay was open now runs.
    EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::KeyRepeat)]);
  }
}

TEST_F(TapdeckWindow, AMoveableKeyboardAskedToMoveByClickStaysMoveable) {
  ASSERT_TRUE(start({}));
  window().Settings().SetMoveMode(mmClick);
  window().Settings().SetPosition(uint8_t(kpMoveable));
  // The overlay opens for the click placement, but the stored position stays moveable and does not
  // become anywhere.
  window().Settings().SetPosition(uint8_t(kpAnywhere));
  EXPECT_TRUE(called(calls, "overlay"));
  EXPECT_EQ(window().Settings().Position(), kpMoveable);
}

TEST_F(TapdeckWindow, DraggingStopsAtTheDesktopEdge) {
  ASSERT_TRUE(start({}));
  window().Settings().SetPosition(uint8_t(kpMoveable));
  model::TqnKBKeyboard* kb = window().Keyboard();
  // Moveable windows drag from a mouse-down on the keyboard itself; the grab point is 10,3 inside
  // it.
  window().Placement().FormMouseDown(kb, {10, 3});
  ASSERT_TRUE(window().Placement().Dragging());
  window().Placement().FormMouseMove(kb, {10 + 5000, 3 - 2000});
  // The desktop spans both monitors, from 0 to 2560, so the left edge stops at 2560 minus the
  // width of 262, and the top stops at 0.
  EXPECT_EQ(surface.rect.Left, 2560 - 262);
  EXPECT_EQ(surface.rect.Top, 0);
  window().Placement().FormMouseUp(kb, {0, 0});
  // After the button is released, moves no longer drag, so the window stays at the right edge.
  window().Placement().FormMouseMove(kb, {-400, 3});
  EXPECT_EQ(surface.rect.Left, 2560 - 262);

  // Regions never start a drag.
  auto* region = new TqnKBRegion(kb);
  region->SetParent(kb);
  // A mouse-down on a region does not drag, even on a moveable window.
  window().Placement().FormMouseDown(region, {1, 1});
  EXPECT_FALSE(window().Placement().Dragging());
}

TEST_F(TapdeckWindow, AnywhereWithDragArmsOneDrag) {
  ASSERT_TRUE(start({}));
  window().Settings().SetPosition(uint8_t(kpAnywhere));
  // Anywhere arms a single drag: the first press drags, and after release the next press does not.
  EXPECT_TRUE(window().Placement().DragArmed());
  window().Placement().FormMouseDown(nullptr, {1, 1});
  EXPECT_TRUE(window().Placement().Dragging());
  window().Placement().FormMouseUp(nullptr, {1, 1});
  window().Placement().FormMouseDown(nullptr, {1, 1});
  EXPECT_FALSE(window().Placement().Dragging());
}

TEST_F(TapdeckWindow, ARegionCutWindowMeetsTheWorkAreaWithItsVisiblePart) {
  ASSERT_TRUE(start({"-p1"}));
  model::TqnKBKeyboard* kb = window().Keyboard();
  kb->SetBounds(0, 0, 200, 100);
  auto* region = new TqnKBRegion(kb);
  region->SetParent(kb);
  // A region 30 pixels wide covers the left side of the 200x100 keyboard, and KeyboardLoaded turns
  // it into a hole in the window shape.
  region->SetBounds(0, 0, 30, 100);
  window().KeyboardLoaded();
  ASSERT_TRUE(surface.shape);
  EXPECT_FALSE(surface.shape->contains({10, 10}));
  EXPECT_TRUE(surface.shape->contains({30, 10}));
  // For the upper left, the window moves 30 pixels past the work-area edge, so its visible part
  // starts at 0 (giving -30,0 to 170,100).
  EXPECT_EQ(surface.rect, (Rect{-30, 0, 170, 100}));
  window().Settings().SetPosition(uint8_t(kpLowerRight));
  // At the lower right the visible part already ends at the window's right edge: 1280-200 gives
  // 1080 and 1000-100 gives 900.
  EXPECT_EQ(surface.rect, (Rect{1080, 900, 1280, 1000}));
}

// Regions in panels and on the active page cut holes at their place on the
// keyboard; a region on another page cuts none.
TEST_F(TapdeckWindow, NestedRegionsCutHolesAtTheirPlaceOnTheKeyboard) {
  ASSERT_TRUE(start({}));
  model::TqnKBKeyboard* kb = window().Keyboard();
  kb->SetBounds(0, 0, 300, 200);
  auto* panel = new model::TqnKBPanel(kb);
  panel->SetParent(kb);
  // The panel sits at 10,20, so its region at 5,5 with size 10 covers 15..24 by 25..34 on the
  // keyboard.
  panel->SetBounds(10, 20, 100, 100);
  auto* inPanel = new TqnKBRegion(kb);
  inPanel->SetParent(panel);
  inPanel->SetBounds(5, 5, 10, 10);
  auto* pc = new model::TqnKBPageControl(kb);
  pc->SetParent(kb);
  pc->SetBounds(150, 50, 100, 100);
  auto* hidden = new model::TqnKBPage(kb);
  auto* shown = new model::TqnKBPage(kb);
  pc->AddPage(hidden);
  pc->AddPage(shown);
  // The page added last is the active one, and this test depends on that.
  ASSERT_EQ(pc->ActivePage(), shown);
  for (model::TqnKBPage* page : {hidden, shown}) {
    auto* r = new TqnKBRegion(kb);
    r->SetParent(page);
    // The active page's region is at 10,10; the other page's region is at 40,10, where a hole
    // would show if hidden pages cut any.
    r->SetBounds(page == shown ? 10 : 40, 10, 10, 10);
  }
  window().KeyboardLoaded();
  ASSERT_TRUE(surface.shape);
  // Page coordinates are the page control's 150,50 plus the page's own offset inside it.
  const int pageX = 150 + shown->Left(), pageY = 50 + shown->Top();
  const struct {
    Point at;
    bool shows;
  } points[] = {
      {{15, 25}, false},  {{24, 34}, false},  {{14, 25}, true},  {{25, 34}, true},  // the panel's region
      {{pageX + 10, pageY + 10}, false}, {{pageX + 19, pageY + 19}, false},         // the active page's
      {{pageX + 9, pageY + 10}, true},   {{pageX + 45, pageY + 15}, true},          // the other page's
  };
  // Each point is checked on its own, and the point is printed when it fails.
  for (const auto& p : points) EXPECT_EQ(surface.shape->contains(p.at), p.shows) << p.at.X << "," << p.at.Y;
}

TEST_F(TapdeckWindow, TrayClicksRunTheirFunctions) {
  ASSERT_TRUE(start({}));
  window().Settings().SetSysTrayLClick(stfShow);
  window().Settings().SetSysTrayDblClick(stfShow);
  // A double click comes after its button-down: hidden, then shown again.
  window().Tray().WMTrayIcon(TrayClick::Left);
  EXPECT_FALSE(surface.visible);
  window().Tray().WMTrayIcon(TrayClick::Double);
  EXPECT_TRUE(surface.visible);

  window().Settings().SetMenuOn(false);
  // A right click opens the popup menu only while MenuOn is true.
  window().Tray().WMTrayIcon(TrayClick::Right);
  EXPECT_FALSE(called(calls, "popup"));
  window().Settings().SetMenuOn(true);
  window().Tray().WMTrayIcon(TrayClick::Right);
  EXPECT_TRUE(called(calls, "popup"));
  // RunTrayFunc with stfClose closes the window through the ports.
  window().Tray().RunTrayFunc(stfClose);
  EXPECT_TRUE(called(calls, "close"));
}

// What scripts reach through the named item "Clavo": these names with these
// types; the window's other settings (AllowExecute, Left, Top) stay hidden.
TEST_F(TapdeckWindow, PublishesItsSettingsWithTheirTypes) {
  const model::ClassInfo& info = TfrmTapdeck::staticClassInfo();
  std::vector<std::string> published;
  for (const model::PropInfo& p : info.props) {
    // Name and Tag are skipped so the list holds only what the window itself publishes.
    if (p.name == "Name" || p.name == "Tag") continue;
    // Each entry is the name and type name, marked when the property has no setter, and sorted so
    // the order of properties does not matter.
    published.push_back(p.name + ":" + p.type->name + (p.writable() ? "" : " (read-only)"));
    EXPECT_TRUE(p.readable()) << p.name;
  }
  std::sort(published.begin(), published.end());
  EXPECT_EQ(published, (std::vector<std::string>{
                           "Blend:Integer", "Keyboard:TqnKBKeyboard (read-only)", "MenuOn:Boolean",
                           "MoveMode:TMoveMode", "PageIndex:Integer", "PageName:string", "Position:TClavoPos",
                           "SoundOn:Boolean", "SysTrayDblClick:TSysTrayFunc", "SysTrayLClick:TSysTrayFunc",
                           "SysTrayRClick:TSysTrayFunc", "TranslateNumPad:Boolean", "Wait:Cardinal"}));

  // Values written through the properties go through the setters.
  ASSERT_TRUE(start({}));
  TfrmTapdeck& w = window();
  // Writes through the properties are checked to be clamped and mapped like the setters: 9000
  // becomes kMaxWait, 2 becomes true, and -56 becomes an opacity of 200.
  info.findProp("Wait")->setOrd(w, 9000);
  info.findProp("MenuOn")->setOrd(w, 2);
  info.findProp("SysTrayLClick")->setOrd(w, stfShow);
  info.findProp("Blend")->setOrd(w, -56);
  // Setting the position through the property moves the window at once, as the left of 0 checked
  // below shows.
  info.findProp("Position")->setOrd(w, kpUpperLeft);
  EXPECT_EQ(w.Settings().Wait(), TfrmTapdeck::kMaxWait);
  EXPECT_TRUE(w.Settings().MenuOn());
  EXPECT_EQ(w.Settings().SysTrayLClick(), stfShow);
  EXPECT_EQ(surface.alpha, 200);
  EXPECT_EQ(surface.rect.Left, 0);
  EXPECT_EQ(info.findProp("Position")->getOrd(w), kpUpperLeft);
  EXPECT_EQ(info.findProp("Blend")->getOrd(w), 200);
  // With no page control set, the page name reads as an empty string.
  EXPECT_EQ(info.findProp("PageName")->getStr(w), ""_ansi);
}

TEST_F(TapdeckWindow, BlendMapsValuesToAnOpacity) {
  ASSERT_TRUE(start({}));
  // From this table, -1 and 300 give 255, -56 gives 200, and 0 and 128 stay as they are; the
  // surface's alpha always matches the stored value.
  for (auto [in, out] : {std::pair{-1, 255}, {-56, 200}, {300, 255}, {0, 0}, {128, 128}}) {
    window().Settings().SetBlend(in);
    EXPECT_EQ(window().Settings().Blend(), out) << in;
    EXPECT_EQ(surface.alpha, out) << in;
  }
}

TEST_F(TapdeckWindow, PollingCopiesTheLockKeysIntoTheirStates) {
  ASSERT_TRUE(start({}));
  model::TqnKBIndStateList* states = window().Keyboard()->IndStates();
  // Indicator numbers below zero follow lock keys: -1 is caps lock and -3 scroll lock here, and -2
  // stays off because the num lock key is not set. Number 0 belongs to the keyboard.
  for (int no : {-3, -2, -1, 0}) {
    auto* s = new model::TqnKBIndState();
    s->SetIndNo(no);
    states->Add(s);
  }
  int capsChanges = 0;
  model::TqnKBIndState* caps = window().Keyboard()->FindIndStateByNo(-1);
  // Counts state changes, so it shows that polling only reports a change when the state actually
  // differs.
  caps->OnStateChanged = model::TNotifyEvent(this, [&](model::TObject*) { ++capsChanges; });
  window().Keyboard()->FindIndStateByNo(0)->SetState(true);
  keys.capsLock = true;
  keys.scrollLock = true;
  // Two ticks with the same key state give one change, not two.
  window().Timers().TimerTimer();
  window().Timers().TimerTimer();
  EXPECT_TRUE(caps->State());
  EXPECT_EQ(capsChanges, 1);
  EXPECT_FALSE(window().Keyboard()->FindIndStateByNo(-2)->State());
  EXPECT_TRUE(window().Keyboard()->FindIndStateByNo(-3)->State());
  // The keyboard's own states are left alone.
  EXPECT_TRUE(window().Keyboard()->FindIndStateByNo(0)->State());
}

// Changes told while the overlay is up wait for it to close: the lamps are
// read then, while the overlay's own activation is never taken as the
// window keys go to.
TEST_F(TapdeckWindow, DesktopChangesWaitForTheOverlay) {
  ASSERT_TRUE(start({}));
  auto* caps = new model::TqnKBIndState();
  caps->SetIndNo(-1);
  window().Keyboard()->IndStates()->Add(caps);
  desktop.foreground = 42;
  // Before the overlay opens, a desktop change records the foreground 42 as the target.
  window().Timers().DesktopChanged();
  window().Settings().SetMoveMode(mmClick);
  window().Settings().SetPosition(uint8_t(kpAnywhere));
  ASSERT_TRUE(desktop.overlayUp());
  desktop.foreground = 7;  // the overlay's own
  keys.capsLock = true;
  // While the overlay is open, this change neither reads caps lock nor takes the overlay's 7 as
  // the target.
  window().Timers().DesktopChanged();
  EXPECT_FALSE(caps->State());
  desktop.closeOverlay(std::nullopt);
  // Closing the overlay carries out the change that waited: the lamp is read, and 42 is activated
  // again.
  EXPECT_TRUE(caps->State());
  EXPECT_EQ(window().Timers().LastTargetWindow(), 42u);
  EXPECT_TRUE(called(calls, "activate 42"));
}

TEST_F(TapdeckWindow, KeyRepeatUsesTheTypematicSettingsAndTheClock) {
  keys.delay = 0;
  keys.speed = 31;
  ASSERT_TRUE(start({}));
  window().StartKeyRepeat();
  EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::KeyRepeat)]);
  // The repeat timer ticks every 10 ms; the number of repeats sent comes from the clock's elapsed
  // time, not from the number of ticks.
  EXPECT_EQ(surface.timerInterval[size_t(TapdeckTimer::KeyRepeat)], 10);
  clock.advance(std::chrono::milliseconds(200));
  window().Timers().KeyTimerTimer();
  clock.advance(std::chrono::milliseconds(50));
  window().Timers().KeyTimerTimer();
  clock.advance(std::chrono::milliseconds(100));
  window().Timers().KeyTimerTimer();
  // After 200 ms one repeat is sent; the tick 50 ms later sends none; the tick 100 ms after that
  // sends three at once.
  EXPECT_EQ(repeatsSent, (std::vector<int>{1, 3}));
  window().StopKeyRepeat();
  EXPECT_FALSE(surface.timerEnabled[size_t(TapdeckTimer::KeyRepeat)]);
}

TEST_F(TapdeckWindow, ScriptErrorsWhileABoxIsOpenGoIntoIt) {
  ASSERT_TRUE(start({}));
  window().ScriptErrors().ReportScriptProblem("first");
  // A second problem reported while the first box is still open is added to that box, not shown in
  // a new one.
  window().ScriptErrors().ReportScriptProblem("second");
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_NE(desktop.boxes[0].find("first"), std::string::npos);
  EXPECT_NE(desktop.boxes[0].find("second"), std::string::npos);
  // Once the box closes, the next problem opens a new box with its own text.
  window().ScriptErrors().MessageBoxClosed();
  window().ScriptErrors().HsScriptScriptFunctionNotFound(nullptr, "Key1_Click");
  ASSERT_EQ(desktop.boxes.size(), 2u);
  EXPECT_EQ(desktop.boxes[1], "Script function not found: Key1_Click");
}

TEST_F(TapdeckWindow, RepeatedScriptErrorsAreCountedAndTheBoxStaysSmall) {
  ASSERT_TRUE(start({}));
  // A thousand identical messages become one entry followed by a count line, so the box stays
  // small.
  for (int i = 0; i < 1000; ++i) window().ScriptErrors().ReportScriptProblem("Error 13:Type mismatch");
  window().ScriptErrors().ReportScriptProblem("Script function not found: Key1_Click");
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_EQ(desktop.boxes[0],
            "Error 13:Type mismatch\r\n(1000 times)\r\n\r\nScript function not found: Key1_Click");

  // Many different messages, long lines and many lines stay within bounds.
  for (int i = 0; i < 200; ++i)
    window().ScriptErrors().ReportScriptProblem("Error " + std::to_string(i) + ":" + std::string(5000, 'w') + "\r\n" +
                                                std::string(500, '\n'));
  const std::string& text = desktop.boxes[0];
  size_t lines = 1, longest = 0, run = 0;
  for (char ch : text) {
    // Counts lines by '\n' and line length by characters other than '\r', matching the CRLF line
    // ends the box uses.
    if (ch == '\n') ++lines, run = 0;
    else if (ch != '\r') longest = std::max(longest, ++run);
  }
  EXPECT_LE(lines, ScriptErrorBox::kMaxLines);
  EXPECT_LE(longest, ScriptErrorBox::kMaxLineLength);
  // rfind at position 0 checks that the text starts with this entry: the earliest entry stays at
  // the top while later ones are cut.
  EXPECT_EQ(text.rfind("Error 13:Type mismatch\r\n(1000 times)\r\n", 0), 0u);
  window().ScriptErrors().MessageBoxClosed();
  window().ScriptErrors().ReportScriptProblem("again");
  ASSERT_EQ(desktop.boxes.size(), 2u);
  // The new box starts with no count and none of the earlier entries.
  EXPECT_EQ(desktop.boxes[1], "again");
}
TEST(ScriptErrorText, ShowsCodeDescriptionPlaceAndTheTrimmedLine) {
  scripting::THsScriptError e;
  e.Code = 1002;
  e.Description = u"Syntax error";
  e.Line = 1;
  e.Column = 4;
  // The source line is trimmed of surrounding spaces, tabs and the '\r' and put in parentheses: "
  // \tfoo(  \r" becomes "(foo()".
  EXPECT_EQ(ScriptErrorText(e, "  \tfoo(  \r"_ansi), "Error 1002:Syntax error\r\n(Line 1, Column 4)\r\n(foo()");
  // An empty source line still gets its empty parentheses after the position.
  EXPECT_EQ(ScriptErrorText(e, ""_ansi), "Error 1002:Syntax error\r\n(Line 1, Column 4)\r\n()");
}

TEST_F(TapdeckWindow, ProgramsStartOnlyWhenAllowedAndNeverThroughAShell) {
  ASSERT_TRUE(start({}));
  // While execution is not allowed, nothing is started.
  window().ScriptMembers().ShellExecute("open", "/bin/echo"_ansi, "a"_ansi, ""_ansi);
  EXPECT_TRUE(desktop.started.empty());
  window().Settings().SetAllowExecute(true);
  // Once execution is allowed, the arguments are split on spaces, with quotes keeping "two words"
  // together.
  window().ScriptMembers().ShellExecute("open", "/bin/echo"_ansi, R"(-n "two words" ;rm $(x) |cat)"_ansi, "/tmp"_ansi);
  ASSERT_EQ(desktop.started.size(), 1u);
  EXPECT_EQ(desktop.started[0].file, "/bin/echo");
  // ;rm, $(x) and |cat come through as plain arguments; no shell reads them.
  EXPECT_EQ(desktop.started[0].arguments, (std::vector<std::string>{"-n", "two words", ";rm", "$(x)", "|cat"}));
  // The fourth argument becomes the working directory of the started program.
  EXPECT_EQ(desktop.started[0].directory, "/tmp");
}

TEST_F(TapdeckWindow, AnUnknownScriptLanguageIsReportedOnceAndTheKeyboardStillShows) {
  ASSERT_TRUE(start({}));
  model::TqnKBKeyboard source(nullptr);
  source.SetBounds(0, 0, 300, 120);
  source.SetScriptLanguage("NoSuchLanguage"_ansi);
  source.KeyboardScript()->Add("Sub Hello"_ansi);
  source.KeyboardScript()->Add("End Sub"_ansi);
  // The keyboard reaches the window as text, through the same writer the window's files port uses.
  const std::string text = files.SaveToTextString(source);
  window().Keyboards().SetKeyboardAsText(AnsiString(text));
  // The unknown language is reported once, in a single box that names it.
  ASSERT_EQ(desktop.boxes.size(), 1u);
  EXPECT_NE(desktop.boxes[0].find("NoSuchLanguage"), std::string::npos);
  EXPECT_EQ(surface.rect.width(), 300);
  EXPECT_EQ(surface.rect.height(), 120);
  // The keyboard still takes its 300x120 size and stays against the right edge of the work area at
  // 1280.
  EXPECT_EQ(surface.rect.Right, 1280);
  EXPECT_TRUE(surface.visible);
  // The script lines are kept even though no engine runs them.
  EXPECT_EQ(window().Keyboard()->KeyboardScript()->Count(), 2);
}

TEST_F(TapdeckWindow, PageMenuListsTheGlobalPages) {
  ASSERT_TRUE(start({}));
  model::TqnKBKeyboard* kb = window().Keyboard();
  auto* pc = new model::TqnKBPageControl(kb);
  pc->SetName("Pages");
  pc->SetParent(kb);
  for (const char* name : {"Letters", "Digits"}) {
    auto* page = new model::TqnKBPage(kb);
    page->SetName(name);
    pc->AddPage(page);
  }
  // Only the global page control fills the page menu, in the order the pages were added.
  kb->SetGlobalPageControl(pc);
  window().Tray().BuildPageMenu();
  EXPECT_EQ(tray.pageMenu, (std::vector<std::string>{"Letters", "Digits"}));
  window().Tray().SelectPageClick("Letters");
  EXPECT_EQ(window().Settings().PageIndex(), 0);
  // The page control is found even when its name is given in a different case, and an unknown name
  // gives -1.
  EXPECT_EQ(window().ScriptMembers().PageControlPageCount("pages"), 2);
  EXPECT_EQ(window().ScriptMembers().PageControlPageCount("nothing"), -1);
  window().ScriptMembers().SetPageControlPageIndex("Pages", 1);
  // Setting the index through the script member changes the page name the window reports.
  EXPECT_EQ(window().Settings().PageName(), "Digits");
}

TEST_F(TapdeckWindow, KeyboardFileLoadsOncePerName) {
  ASSERT_TRUE(start({}));
  model::TqnKBKeyboard source(nullptr);
  source.SetBounds(0, 0, 120, 40);
  const std::string file = (dir / "k.kbt").string();
  writeFileAtomic(file, files.SaveToTextString(source));
  // The first load of a name reads the file and sizes the window to the keyboard's 120 width.
  window().Keyboards().SetKeyboardFile(file);
  EXPECT_EQ(window().Keyboards().KeyboardFile(), file);
  EXPECT_EQ(surface.rect.width(), 120);
  surface.rect = Rect{0, 0, 10, 10};
  // The same name again does not reload, so the width of 10 set by the test stays.
  window().Keyboards().SetKeyboardFile(file);
  EXPECT_EQ(surface.rect.width(), 10);
  // An empty name clears the file name but leaves the window as it is.
  window().Keyboards().SetKeyboardFile("");
  EXPECT_EQ(window().Keyboards().KeyboardFile(), "");
  EXPECT_EQ(surface.rect.width(), 10);
}

// On the fixture's two monitors side by side (the left one primary, the
// right one with a panel on top), a keyboard of 800x300 grown from a corner
// of the start's small window overlaps the neighbouring monitor more than
// its own.
class TapdeckMonitors : public TapdeckFixture {
 protected:
  void SetUp() override {
    TapdeckFixture::SetUp();
    wide = (dir / "wide.kbt").string();
    // A keyboard of 800x300 written as text; it is listed in existingFiles so that a start takes
    // it as a keyboard file.
    writeFileAtomic(wide, "object Wide: TqnKBKeyboard\n  sHeight = 300\n  sWidth = 800\nend\n");
    existingFiles.insert(wide);
    // Keeps the fixture's layout: monitor 0 spans 0..1280 with its work area ending at 1000,
    // monitor 1 spans 1280..2560 with its work area starting at 24.
    sideBySide = screens.monitors;
  }
  // Monitor 0 is the left one, 1 the right one.
  void makePrimary(size_t monitor) { screens.monitors = {sideBySide[monitor], sideBySide[1 - monitor]}; }
  Rect workArea(size_t monitor) const { return sideBySide[monitor].workArea; }
  // A window of a start with no stored settings.
  void freshWindow(size_t primary) {
    // Opens or creates the key, so the delete that follows succeeds.
    settingsKey();
    ASSERT_EQ(registry->deleteKey(RootKey::CurrentUser, kSettingsKey), RegResult::Success);
    makePrimary(primary);
    makeWindow();
  }
  std::vector<Monitor> sideBySide;
  std::string wide;
};

TEST_F(TapdeckMonitors, AFirstStartPlacesTheKeyboardOnThePrimaryMonitor) {
  for (size_t primary : {0u, 1u}) {
    SCOPED_TRACE(primary);
    freshWindow(primary);
    // -p5 with no stored settings puts the wide keyboard at the lower right of the primary work
    // area.
    ASSERT_TRUE(start({wide, "-p5"}));
    const Rect a = workArea(primary);
    EXPECT_EQ(surface.rect, (Rect{a.Right - 800, a.Bottom - 300, a.Right, a.Bottom}));
    // The window is dropped without finish, so nothing is stored and the next round starts fresh.
    windowPtr.reset();
  }
}

TEST_F(TapdeckMonitors, ARestartPlacesTheKeyboardOnTheMonitorWhereItWasLeft) {
  for (size_t left : {0u, 1u}) {
    SCOPED_TRACE(left);
    freshWindow(left);
    // -p1 puts the keyboard at the upper left of that monitor, for example 1280,24 to 2080,324 on
    // the right monitor.
    ASSERT_TRUE(start({wide, "-p1"}));
    const Rect a = workArea(left);
    ASSERT_EQ(surface.rect, (Rect{a.Left, a.Top, a.Left + 800, a.Top + 300}));
    finish();
    // The other monitor is the primary one now: the keyboard still comes
    // back where it was left.
    makePrimary(1 - left);
    makeWindow();
    // After finish stored the place, a start with the other monitor as primary still uses that
    // place.
    ASSERT_TRUE(start({wide}));
    EXPECT_EQ(surface.rect, (Rect{a.Left, a.Top, a.Left + 800, a.Top + 300}));
    finish();
  }
}

TEST_F(TapdeckMonitors, ALoadKeepsTheKeyboardOnItsMonitor) {
  ASSERT_TRUE(start({"-p5"}));
  // The start's small 262x6 window sits at the lower right of monitor 0.
  ASSERT_EQ(surface.rect, (Rect{1280 - 262, 1000 - 6, 1280, 1000}));
  window().Keyboards().LoadKeyboardFile(wide);
  // Loading the wide keyboard keeps it anchored at that corner, giving 480,700 to 1280,1000.
  // Growing it from the left corner would have put most of it on monitor 1.
  EXPECT_EQ(surface.rect, (Rect{1280 - 800, 1000 - 300, 1280, 1000}));
}

}  // namespace
}  // namespace clavo::runtime::testing
