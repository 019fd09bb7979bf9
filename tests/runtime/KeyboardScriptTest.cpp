// A keyboard's own VBScript, run by the real engine in the runtime window:
// it reacts to key presses, page changes and the keyboard timer, reads and
// sets key captions, uses the window's members bare and through "Clavo",
// and vetoes page changes through Parm.Value.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "TapdeckFixture.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/KeyboardBuildAhead.h"
#include "clavo/scripting/EventFaker.h"
#include "clavo/scripting/EventFakerList.h"
#include "clavo/vbscript/VBScriptEngine.h"

namespace clavo::runtime::testing {
namespace {

const char* const kKeyboard = R"(object Scripted: TqnKBKeyboard
  sHeight = 100
  sWidth = 200
  TimerEnabled = True
  TimerInterval = 100
  OnTimer = KeyboardTick
  ScriptLanguage = 'VBScript'
  KeyboardScript.Strings = (
    'Dim presses, locked, ticks'
    'Sub Key1KeyPressed(Sender)'
    '  presses = presses + 1'
    '  Set cap = GetControl("Cap1")'
    '  cap.Text = cap.Text & " " & presses'
    '  Clavo.PageControlPageIndex("Pages") = 1'
    'End Sub'
    'Sub PagesChanging(Sender, Parm)'
    '  If locked Then Parm.Value = False'
    'End Sub'
    'Sub KeyboardTick(Sender)'
    '  ticks = ticks + 1'
    '  If ticks = 2 Then'
    '    locked = True'
    '    Hide'
    '    Keyboard.TimerEnabled = True'
    '  End If'
    '  If ticks = 3 Then Show'
    'End Sub'
    'Function KeyInfo()'
    '  Set k = GetControl("Key1")'
    '  KeyInfo = k.KeyPressedEvent & "|" & k.ShiftState'
    'End Function'
    'Sub Rebind()'
    '  Set k = GetControl("Key1")'
    '  k.KeyPressedEvent = "OtherPressed"'
    '  k.ShiftState = 1'
    'End Sub'
    'Sub OtherPressed(Sender)'
    '  GetControl("Cap1").Text = "other " & Sender.Name'
    'End Sub')
  object Pages: TqnKBPageControl
    sHeight = 100
    sWidth = 200
    pLeft = 0
    pTop = 0
    DefaultPage = Page1
    OnPageChanging = PagesChanging
    object Page1: TqnKBPage
      object Key1: TqnKBKey
        pLeft = 10
        pTop = 10
        sHeight = 30
        sWidth = 40
        CaptionList = (
          Cap1)
        OnKeyPressed = Key1KeyPressed
        object Cap1: TqnKBLabel
          Lines.Strings = (
            'Go')
        end
      end
    end
    object Page2: TqnKBPage
    end
  end
end
)";

class KeyboardScript : public TapdeckFixture {
 protected:
  void SetUp() override {
    TapdeckFixture::SetUp();
    model::RegisterKeyboardClasses();
    vbscript::registerEngine();
    ASSERT_TRUE(start({}));
    window().Keyboards().SetKeyboardAsText(AnsiString(kKeyboard));
    kb = window().Keyboard();
    pages = dynamic_cast<model::TqnKBPageControl*>(kb->FindComponentDeep("Pages"));
    caption = dynamic_cast<model::TqnKBLabel*>(kb->FindComponentDeep("Cap1"));
    ASSERT_TRUE(pages && caption);
  }

  void clickKey1() {
    auto* key = dynamic_cast<model::TControl*>(kb->FindComponentDeep("Key1"));
    const Point o = key->OriginInRoot();
    model::ControlInput input(*kb);
    input.mouseDown(model::TMouseButton::mbLeft, 0, {o.X + 5, o.Y + 5});
    input.mouseUp(model::TMouseButton::mbLeft, 0, {o.X + 5, o.Y + 5});
  }

  model::TqnKBKeyboard* kb = nullptr;
  model::TqnKBPageControl* pages = nullptr;
  model::TqnKBLabel* caption = nullptr;
};

TEST_F(KeyboardScript, KeyPressesPageChangesAndTheTimerRunTheScript) {
  ASSERT_EQ(pages->GetActivePageName(), "Page1");
  clickKey1();
  EXPECT_EQ(caption->GetText(), "Go 1"_ansi);
  EXPECT_EQ(pages->GetActivePageName(), "Page2");  // switched by the script

  pages->SetActivePageName("Page1");
  clickKey1();
  EXPECT_EQ(caption->GetText(), "Go 1 2"_ansi);
  EXPECT_EQ(pages->GetActivePageName(), "Page2");

  // The second tick locks the pages and hides the window (a bare member).
  pages->SetActivePageName("Page1");
  ASSERT_TRUE(surface.isVisible());
  window().Timers().KeyboardTimerTimer();
  EXPECT_TRUE(surface.isVisible());
  window().Timers().KeyboardTimerTimer();
  EXPECT_FALSE(surface.isVisible());
  // The script turned the timer on while hidden: it runs and shows the
  // keyboard again.
  EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::Keyboard)]);
  window().Timers().KeyboardTimerTimer();
  EXPECT_TRUE(surface.isVisible());

  // Now every page change is vetoed by the script.
  pages->SetActivePageName("Page2");
  EXPECT_EQ(pages->GetActivePageName(), "Page1");
  clickKey1();
  EXPECT_EQ(caption->GetText(), "Go 1 2 3"_ansi);
  EXPECT_EQ(pages->GetActivePageName(), "Page1");
}


// A timer procedure that counts its calls in a caption (which outlives the
// engine a failure releases) and then loops or fails.
std::string brokenTimerKeyboard(const std::string& failure) {
  return R"(object Broken: TqnKBKeyboard
  sHeight = 100
  sWidth = 200
  TimerEnabled = True
  TimerInterval = 1
  OnTimer = Tick
  ScriptLanguage = 'VBScript'
  KeyboardScript.Strings = (
    'Sub Tick(Sender)'
    '  Set cap = GetControl("Cap1")'
    '  cap.Text = cap.Text & "x"'
    '  )" + failure + R"('
    'End Sub')
  object Key1: TqnKBKey
    pLeft = 10
    pTop = 10
    sHeight = 30
    sWidth = 40
    CaptionList = (
      Cap1)
    object Cap1: TqnKBLabel
    end
  end
end
)";
}

using BrokenTimerProcedure = TapdeckFixture;

TEST_F(BrokenTimerProcedure, IsHeldWhileItsErrorIsShownAndRepeatsAreCounted) {
  model::RegisterKeyboardClasses();
  vbscript::registerEngine();
  // The loop is stopped by a tick's budget, the script host keeping a far
  // longer one of its own; the failing procedure runs without a budget.
  // The tick's budget must also let the statement before the loop finish,
  // however loaded the machine: not the program's 50 ms.
  runBudget = std::chrono::seconds(60);
  struct Case {
    const char* failure;
    const char* message;
    std::chrono::milliseconds tickBudget;
  };
  for (const Case& c : {Case{"Do : Loop", "Script stopped", std::chrono::seconds(2)},
                        Case{"Err.Raise 5", "Error 5:", std::chrono::milliseconds(0)}}) {
    SCOPED_TRACE(c.failure);
    timerRunBudget = c.tickBudget;
    makeWindow();
    ASSERT_TRUE(start({}));
    window().Keyboards().SetKeyboardAsText(AnsiString(brokenTimerKeyboard(c.failure)));
    auto* cap = dynamic_cast<model::TqnKBLabel*>(window().Keyboard()->FindComponentDeep("Cap1"));
    ASSERT_NE(cap, nullptr);
    // The tick's own short budget, not the script host's, ends a loop. In
    // processor time, which a loaded machine does not stretch: within its
    // budget of wall time the tick cannot use more.
    const std::clock_t started = std::clock();
    window().Timers().KeyboardTimerTimer();
    EXPECT_LT(double(std::clock() - started) / CLOCKS_PER_SEC, 5.0);
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_NE(desktop.boxes[0].find(c.message), std::string::npos) << desktop.boxes[0];
    EXPECT_TRUE(window().Timers().TimerProcedureHeld());
    EXPECT_FALSE(surface.timerEnabled[size_t(TapdeckTimer::Keyboard)]);
    // Ticks already queued, and a show, do not call it either.
    window().ShowKeyboard();
    for (int i = 0; i < 5; ++i) window().Timers().KeyboardTimerTimer();
    EXPECT_EQ(cap->GetText(), "x"_ansi);
    // The script host keeps its own budget for everything else.
    EXPECT_EQ(window().HsScript()->RunBudget(), runBudget);

    // Closed: the timer calls it again, and the same error shows once more.
    window().ScriptErrors().MessageBoxClosed();
    EXPECT_FALSE(window().Timers().TimerProcedureHeld());
    EXPECT_TRUE(surface.timerEnabled[size_t(TapdeckTimer::Keyboard)]);
    window().Timers().KeyboardTimerTimer();
    EXPECT_EQ(cap->GetText(), "xx"_ansi);
    ASSERT_EQ(desktop.boxes.size(), 2u);
    EXPECT_EQ(desktop.boxes[1], desktop.boxes[0]);
  }
}


// The script classes are registered before the keyboard classes, as the
// program does; the key's own members must be there all the same.
TEST_F(KeyboardScript, KeyMembersReadAndBindThroughTheScript) {
  com::Variant result;
  window().HsScript()->Run("KeyInfo", result);
  EXPECT_EQ(result.str(), u"Key1KeyPressed|0");

  window().HsScript()->Execute("Rebind");
  auto* key = dynamic_cast<model::TqnKBKey*>(kb->FindComponentDeep("Key1"));
  EXPECT_TRUE(key->Latched());
  window().HsScript()->Run("KeyInfo", result);
  EXPECT_EQ(result.str(), u"OtherPressed|1");

  key->SetLatched(false);
  clickKey1();
  EXPECT_EQ(caption->GetText(), "other Key1"_ansi);
}

// A keyboard whose root, page control, key and indicator state bind events;
// its OnLoad and OnShow write down that they ran.
const char* const kBoundKeyboard = R"(object Bound: TqnKBKeyboard
  sHeight = 100
  sWidth = 200
  OnLoad = Loaded
  OnShow = Shown
  ScriptLanguage = 'VBScript'
  KeyboardScript.Strings = (
    'Dim events'
    'Sub Loaded(Sender)'
    '  events = events & "load "'
    '  GetControl("Cap1").Text = events'
    'End Sub'
    'Sub Shown(Sender)'
    '  events = events & "show "'
    '  GetControl("Cap1").Text = events'
    'End Sub'
    'Sub Key1KeyPressed(Sender)'
    'End Sub'
    'Sub CapsChanged(Sender)'
    'End Sub'
    'Sub PagesChanging(Sender, Parm)'
    'End Sub')
  IndStatesList = <
    item
      IndNo = -1
      Name = 'Caps'
      OnStateChanged = CapsChanged
    end>
  object Pages: TqnKBPageControl
    sHeight = 100
    sWidth = 200
    DefaultPage = Page1
    OnPageChanging = PagesChanging
    object Page1: TqnKBPage
      object Key1: TqnKBKey
        sHeight = 30
        sWidth = 40
        CaptionList = (
          Cap1)
        OnKeyPressed = Key1KeyPressed
        object Cap1: TqnKBLabel
        end
      end
    end
  end
end
)";

// The start keyboard made on a thread starts the window as loading it on
// the window's thread does: the same content, the same bindings in the
// same order, OnLoad and then OnShow run once each; a file that went
// missing or is damaged ends the same way too.
using KeyboardBuiltAhead = TapdeckFixture;

TEST_F(KeyboardBuiltAhead, StartsTheWindowAsLoadingItThereDoes) {
  model::RegisterKeyboardClasses();
  vbscript::registerEngine();
  const auto path = [&](const std::string& name) { return (dir / name).string(); };
  writeFileAtomic(path("k.kbt"), kBoundKeyboard);
  writeFileAtomic(path("cut.kbt"), std::string(kBoundKeyboard).substr(0, 300));
  existingFiles = {path("k.kbt"), path("k.clavo"), path("cut.kbt"), path("missing.kbt")};
  // The binary form, with its bindings, as the designer saves it.
  ASSERT_TRUE(start({path("k.kbt")}));
  model::TqnKBDefaults defaults(nullptr);
  writeFileAtomic(path("k.clavo"), model::KeyboardFileBytes(*window().Keyboard(), defaults, "k.clavo"));

  // What a start leaves: messages, the keyboard with its bound events, the
  // binding list in order and the window's calls.
  const auto startWith = [&](const std::string& name, bool ahead) {
    makeWindow();
    printed.clear();
    if (ahead) files.TakeBuildAhead(std::make_unique<KeyboardBuildAhead>(path(name)));
    EXPECT_TRUE(start({path(name)}));
    std::string outcome;
    for (const std::string& line : printed) outcome += "printed " + line + "\n";
    outcome += window().Keyboard()->SaveToTextString();
    for (const scripting::TEventFaker* f :
         dynamic_cast<scripting::TEventFakerList*>(window().EventBindings())->Fakers()) {
      const auto* component = dynamic_cast<const model::TComponent*>(f->Component());
      outcome += "bound " + (component ? component->Name() : std::string("state")) + "." + f->EventName + " " +
                 f->ProcName + "\n";
    }
    for (const std::string& call : calls) outcome += "call " + call + "\n";
    return outcome;
  };
  for (const char* name : {"k.kbt", "k.clavo", "missing.kbt", "cut.kbt"}) {
    SCOPED_TRACE(name);
    const std::string direct = startWith(name, false);
    EXPECT_EQ(startWith(name, true), direct);
  }
  const std::string started = startWith("k.clavo", true);
  EXPECT_NE(started.find("'load show '"), std::string::npos) << started;
  for (const char* binding : {"bound Bound.OnLoad Loaded", "bound Bound.OnShow Shown", "bound Key1.OnKeyPressed",
                              "bound Pages.OnPageChanging", "bound state.OnStateChanged CapsChanged"})
    EXPECT_NE(started.find(binding), std::string::npos) << binding;
}

}  // namespace
}  // namespace clavo::runtime::testing
