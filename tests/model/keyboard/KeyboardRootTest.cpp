// The keyboard root: its stream, loading and saving as strings, what a load
// replaces and what a failed load keeps, timer settings and lookups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KeyboardFixtures.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/model/keyboard/RecordingKeyboardTimer.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Error.h"

namespace clavo::model {
namespace {

using testing::pcmWave;

// Each test first registers the keyboard classes, because reading a stream creates children by
// class name, as the "Class TqnKBControl not found" case below shows.
class KeyboardRootTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterKeyboardClasses(); }
};

// The text form writes the size first, then the bevel, then the other properties, and ends with an
// empty IndStatesList written as "<>". Each line ends in CR LF and nested lines are indented by
// two spaces.
TEST_F(KeyboardRootTest, FreshKeyboardStreamsItsSizeBevelGridLanguageAndEmptyStates) {
  TqnKBKeyboard kb(nullptr);
  kb.SetName("Keyboard1");
  kb.SetsWidth(300);
  kb.SetsHeight(120);
  EXPECT_EQ(kb.SaveToTextString(),
            "object Keyboard1: TqnKBKeyboard\r\n"
            "  sHeight = 120\r\n"
            "  sWidth = 300\r\n"
            "  Bevel.Border = bvNone\r\n"
            "  Bevel.BorderWidth = 1\r\n"
            "  Bevel.BottomColor = clBtnShadow\r\n"
            "  Bevel.Inner = bvNone\r\n"
            "  Bevel.InnerWidth = 1\r\n"
            "  Bevel.Outer = bvNone\r\n"
            "  Bevel.OuterWidth = 1\r\n"
            "  Bevel.Spacing = 0\r\n"
            "  Bevel.TopColor = clBtnHighlight\r\n"
            "  Color = clBtnFace\r\n"
            "  GridHeight = 10\r\n"
            "  GridWidth = 10\r\n"
            "  ScriptLanguage = 'VBScript'\r\n"
            "  TimerEnabled = False\r\n"
            "  TimerInterval = 0\r\n"
            "  IndStatesList = <>\r\n"
            "end\r\n");

  TqnKBKeyboard other(nullptr);
  // The target starts with a non-default language so that the check for "VBScript" proves the load
  // overwrote it.
  other.SetScriptLanguage("JScript"_ansi);
  other.LoadFromBinaryString(kb.SaveToBinaryString());
  EXPECT_EQ(other.Name(), "Keyboard1");
  EXPECT_EQ(other.sWidth(), 300);
  EXPECT_EQ(other.sHeight(), 120);
  EXPECT_EQ(other.GetColor(), colors::clBtnFace);
  EXPECT_EQ(other.GridWidth(), 10);
  EXPECT_EQ(other.ScriptLanguage(), "VBScript"_ansi);
  EXPECT_EQ(other.IndStates()->Count(), 0);
  // The binary save after the round trip equals the source's byte for byte, so the load neither
  // loses nor adds anything.
  EXPECT_EQ(other.SaveToBinaryString(), kb.SaveToBinaryString());
}

// A keyboard with one of everything a load must replace.
struct LoadedKeyboard {
  // The keyboard has no owner, so the struct's lifetime decides when it and everything it owns are
  // freed.
  TqnKBKeyboard kb{nullptr};
  // Fills each part a load must replace with something non-default: a label owned and parented by
  // the keyboard, sound data, a script line, an indicator state with IndNo 7, and the colour
  // clRed.
  LoadedKeyboard() {
    kb.SetName("Old");
    auto* label = new TqnKBLabel(&kb);
    label->SetName("OldLabel");
    label->SetParent(&kb);
    kb.KeySound()->SetData(pcmWave("abc"));
    kb.KeyboardScript()->Add("Sub Old()"_ansi);
    auto* state = new TqnKBIndState();
    state->SetIndNo(7);
    kb.IndStates()->Add(state);
    kb.SetColor(colors::clRed);
  }
};

// The caller's property lines need their own two-space indent and CR LF; this adds only the object
// header for "Kb" and the closing "end".
std::string textKeyboard(const std::string& body) { return "object Kb: TqnKBKeyboard\r\n" + body + "end\r\n"; }

TEST_F(KeyboardRootTest, IndicatorStatesReadBackSortedWithOrWithoutItemIndex) {
  TqnKBKeyboard kb(nullptr);
  // The states are streamed as 5, 3 (with an explicit "[7]" index) and -1, and they read back
  // ordered by IndNo as -1, 3, 5. The bracketed index does not place the item.
  kb.LoadFromTextString(
      textKeyboard("  IndStatesList = <\r\n"
                   "    item\r\n      IndNo = 5\r\n      Name = 'Five'\r\n    end\r\n"
                   "    item [7]\r\n      IndNo = 3\r\n      Name = 'Three'\r\n    end\r\n"
                   "    item\r\n      IndNo = -1\r\n      Name = 'Caps'\r\n    end>\r\n"));
  ASSERT_EQ(kb.IndStates()->Count(), 3);
  EXPECT_EQ(kb.IndStates()->Items(0)->IndNo(), -1);
  EXPECT_EQ(kb.IndStates()->Items(1)->IndNo(), 3);
  EXPECT_EQ(kb.IndStates()->Items(2)->IndNo(), 5);
  // The name lookup ignores case: "three" finds the state named 'Three'.
  EXPECT_EQ(kb.FindIndStateByName("three"_ansi), kb.IndStates()->Items(1));
  EXPECT_EQ(kb.FindIndStateByNo(5)->Name(), "Five"_ansi);
  // Each state read points back to the keyboard that holds it.
  EXPECT_EQ(kb.IndStates()->Items(0)->GetKeyboard(), &kb);
  EXPECT_EQ(kb.FindControl("Five"), nullptr);  // states are no components
}

TEST_F(KeyboardRootTest, LoadReplacesEverythingAndLeftOutPropertiesTakeTheirDefaultsButTheSound) {
  LoadedKeyboard old;
  RecordingKeyboardHost host;
  old.kb.SetHost(&host);
  std::vector<std::string> events;
  // The handler records the host's most recent call at the moment OnLoad fires, which proves that
  // the host's KeyboardLoaded notification comes first.
  old.kb.OnLoad = TNotifyEvent(nullptr, [&](TObject*) { events.push_back("OnLoad after " + host.calls.back()); });

  // The stream sets only sWidth and an empty state list. Everything else has to come from the
  // reset that a load performs.
  old.kb.LoadFromTextString(textKeyboard("  sWidth = 50\r\n  IndStatesList = <>\r\n"));

  EXPECT_EQ(old.kb.Name(), "Kb");
  // The old label is gone as both a component and a control.
  EXPECT_EQ(old.kb.ComponentCount(), 0);
  EXPECT_EQ(old.kb.ControlCount(), 0);
  EXPECT_EQ(old.kb.KeySound()->Data(), pcmWave("abc"));  // no "Data": the old sound stays
  // The script is cleared even though the stream names no script.
  EXPECT_EQ(old.kb.KeyboardScript()->Count(), 0);
  EXPECT_EQ(old.kb.IndStates()->Count(), 0);
  EXPECT_EQ(old.kb.GetColor(), colors::clWindow);  // left out: the declared default
  EXPECT_EQ(old.kb.sWidth(), 50);
  EXPECT_EQ(events, std::vector<std::string>{"OnLoad after KeyboardLoaded"});
}

TEST_F(KeyboardRootTest, LoadMovesComponentsAndBindingsIntoTheKeyboard) {
  TqnKBKeyboard source(nullptr);
  source.SetName("Src");
  auto* pc = new TqnKBPageControl(&source);
  pc->SetName("Pages");
  pc->SetParent(&source);
  auto* page = new TqnKBPage(&source);
  page->SetName("Main");
  pc->AddPage(page);
  auto* indicator = new TqnKBIndicator(&source);
  indicator->SetName("Caps");
  indicator->SetParent(page);
  auto* state = new TqnKBIndState();
  state->SetIndNo(-1);
  state->SetName("CapsLock"_ansi);
  source.IndStates()->Add(state);
  indicator->SetMonitorIndicator("CapsLock"_ansi);
  // The global page control and the indicator's MonitorIndicator, which names the "CapsLock"
  // state, must reappear after the load as pointers into the target keyboard.
  source.SetGlobalPageControl(pc);
  source.KeySound()->SetData(pcmWave("xyz"));

  LoadedKeyboard target;
  // The target already holds OldLabel, a script, a sound and state 7. The load must replace all of
  // them.
  target.kb.LoadFromBinaryString(source.SaveToBinaryString());
  TqnKBKeyboard& kb = target.kb;
  ASSERT_NE(kb.GlobalPageControl(), nullptr);
  // The page control now has the target as both owner and parent, so the components were moved
  // into it.
  EXPECT_EQ(kb.GlobalPageControl()->Owner(), &kb);
  EXPECT_EQ(kb.GlobalPageControl()->Parent(), &kb);
  EXPECT_EQ(kb.GetActivePageName(), "Main");
  EXPECT_EQ(kb.PageCount(), 1);
  // The lower-case "caps" finds "Caps", so FindControl ignores case.
  auto* caps = dynamic_cast<TqnKBIndicator*>(kb.FindControl("caps"));
  ASSERT_NE(caps, nullptr);
  ASSERT_EQ(kb.IndStates()->Count(), 1);
  // The indicator's state resolves to the target's own state object, not the source's.
  EXPECT_EQ(caps->IndState(), kb.IndStates()->Items(0));
  EXPECT_EQ(caps->GetKeyboard(), &kb);
  EXPECT_EQ(kb.IndStates()->Items(0)->GetKeyboard(), &kb);
  EXPECT_EQ(kb.KeySound()->Data(), pcmWave("xyz"));
  EXPECT_EQ(kb.SaveToBinaryString().substr(7), source.SaveToBinaryString().substr(7));  // all but the name
}

TEST_F(KeyboardRootTest, FailedLoadLeavesTheKeyboardAsItWas) {
  // Builds the binary save of an empty keyboard named "Kb"; each failure case below is a
  // corruption of these bytes.
  const std::string good = [] {
    TqnKBKeyboard kb(nullptr);
    kb.SetName("Kb");
    return kb.SaveToBinaryString();
  }();
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  // There are three corruptions: the last three bytes cut off, the first four bytes replaced, and
  // the last byte replaced by a child record naming an unregistered class followed by three zero
  // bytes.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 3), "Stream read error"},
      {"no signature", "XXXX" + good.substr(4), "Invalid stream format"},
      {"unknown child class",
       good.substr(0, good.size() - 1) + testing::shortString("TqnKBControl") + testing::shortString("C1") +
           std::string(3, '\0'),
       "Class TqnKBControl not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedKeyboard old;
    RecordingKeyboardHost host;
    old.kb.SetHost(&host);
    bool loaded = false;
    old.kb.OnLoad = TNotifyEvent(nullptr, [&](TObject*) { loaded = true; });
    // This snapshot is taken before the load so it can be compared after the load throws.
    const std::string before = old.kb.SaveToBinaryString();
    try {
      old.kb.LoadFromBinaryString(c.bytes);
      // Reached only when the load did not throw.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_THAT(e.message(), ::testing::HasSubstr(c.message));
    }
    // After a failed load the save is unchanged, the old label is still found, the host was told
    // nothing and OnLoad did not fire.
    EXPECT_EQ(old.kb.SaveToBinaryString(), before);
    EXPECT_NE(old.kb.FindComponent("OldLabel"), nullptr);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_FALSE(loaded);
  }
  LoadedKeyboard old;
  // An empty value after "=" in the text form throws EParserError, and the keyboard keeps its old
  // name.
  EXPECT_THROW(old.kb.LoadFromTextString("object Kb: TqnKBKeyboard\r\n  sWidth = \r\nend\r\n"), EParserError);
  EXPECT_EQ(old.kb.Name(), "Old");
}

TEST_F(KeyboardRootTest, TimerSettingsReachTheProgramTimerButNotFromAFailedLoad) {
  RecordingKeyboardTimer timer;
  ProgramHost host;
  host.timer = &timer;
  TqnKBKeyboard kb(nullptr);
  // The services carry the recording timer, and the timer setters forward to it.
  kb.SetServices(&host);
  kb.SetTimerInterval(100);
  // The negative interval is rejected and 100 stays. Every setter call still forwards the current
  // value, so the timer records "Interval 100" twice and "Enabled 1" twice.
  kb.SetTimerInterval(-5);
  kb.SetTimerEnabled(true);
  kb.SetTimerEnabled(true);
  EXPECT_EQ(kb.TimerInterval(), 100);
  EXPECT_EQ(timer.calls, (std::vector<std::string>{"Interval 100", "Interval 100", "Enabled 1", "Enabled 1"}));

  timer.calls.clear();
  // "Bad = 1" makes the load fail after the timer properties were read, yet the timer records
  // nothing. Settings reach the timer only from a load that succeeds.
  EXPECT_THROW(kb.LoadFromTextString(textKeyboard("  TimerEnabled = False\r\n  TimerInterval = 7\r\n  Bad = 1\r\n")),
               Exception);
  EXPECT_TRUE(timer.calls.empty());
  kb.LoadFromTextString(textKeyboard("  TimerEnabled = False\r\n  TimerInterval = 7\r\n"));
  // A successful load forwards each setting once: "Enabled 0", then "Interval 7".
  EXPECT_EQ(timer.calls, (std::vector<std::string>{"Enabled 0", "Interval 7"}));
}

TEST_F(KeyboardRootTest, ObjectsFindTheProgramHostOfTheirKeyboard) {
  ProgramHost host;
  TComponent window(nullptr);  // holds its keyboard, as the runtime window does
  // The window owns the keyboard.
  auto* kb = new TqnKBKeyboard(&window);
  kb->SetServices(&host);
  auto* label = new TqnKBLabel(kb);
  label->SetParent(kb);
  // The script is owned by the window and scriptPart by the script, so scriptPart resolves two
  // owner levels up to the window's keyboard host.
  auto* script = new TComponent(&window);
  auto* scriptPart = new TComponent(script);
  // A sound that belongs to no keyboard resolves to no host.
  TqnKBSound loose;
  TComponent alone(nullptr);
  struct Case {
    const char* what;
    const TObject* object;
    const ProgramHost* expected;
  } cases[] = {
      {"the keyboard", kb, &host},
      {"a label on it", label, &host},
      {"its key sound", kb->KeySound(), &host},
      {"the window holding it", &window, &host},
      {"a part of the window", scriptPart, &host},
      {"a sound of its own", &loose, nullptr},
      {"a component on no keyboard", &alone, nullptr},
      {"nothing", nullptr, nullptr},
  };
  // Each case's expected host is checked, and the case label is reported when it differs.
  for (const Case& c : cases) EXPECT_EQ(ProgramHostOf(c.object), c.expected) << c.what;
  // A keyboard without services answers with an empty host.
  TqnKBKeyboard bare(nullptr);
  // The host is not null, but its beeper is null.
  ASSERT_NE(ProgramHostOf(&bare), nullptr);
  EXPECT_EQ(ProgramHostOf(&bare)->beeper, nullptr);
}

TEST_F(KeyboardRootTest, NavigationWithoutGlobalPageControlOrActivePage) {
  TqnKBKeyboard kb(nullptr);
  EXPECT_EQ(kb.PageCount(), 0);
  EXPECT_EQ(kb.GetActivePageIndex(), -1);
  EXPECT_EQ(kb.GetActivePageName(), "");
  kb.SetActivePageIndex(0);  // nothing to do
  // The control is owned and set as global, but it has no pages and no parent, so the index stays
  // -1 and the name stays empty.
  auto* pc = new TqnKBPageControl(&kb);
  kb.SetGlobalPageControl(pc);
  EXPECT_EQ(kb.GetActivePageIndex(), -1);
  EXPECT_EQ(kb.GetActivePageName(), "");
  // Deleting the control clears the keyboard's reference to it.
  delete pc;
  EXPECT_EQ(kb.GlobalPageControl(), nullptr);
}

TEST_F(KeyboardRootTest, AssignCopiesSurfaceAndStatesOnlyAndSelfAssignChangesNothing) {
  LoadedKeyboard src;
  TqnKBKeyboard kb(nullptr);
  // Assign copies the colour and the states, but neither the sound nor the script.
  kb.Assign(src.kb);
  EXPECT_EQ(kb.GetColor(), colors::clRed);
  ASSERT_EQ(kb.IndStates()->Count(), 1);
  // The states are copied into new objects, not shared with the source.
  EXPECT_NE(kb.IndStates()->Items(0), src.kb.IndStates()->Items(0));
  EXPECT_FALSE(kb.KeySound()->HasData());
  EXPECT_EQ(kb.KeyboardScript()->Count(), 0);
  const std::string before = src.kb.SaveToBinaryString();
  // Assigning a keyboard to itself leaves its binary save unchanged.
  src.kb.Assign(src.kb);
  EXPECT_EQ(src.kb.SaveToBinaryString(), before);
}

}  // namespace
}  // namespace clavo::model
