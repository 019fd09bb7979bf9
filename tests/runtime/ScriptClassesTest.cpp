/*
 * Tests the script-facing members of the runtime window and its keyboard through their IDispatch
 * wrappers. The fixture starts a window, builds a control tree under its keyboard and keeps
 * dispatch pointers for the window ("clavo") and the keyboard. Each test calls, gets or puts
 * members by name through the scripting test helpers, then checks the model objects, the window's
 * event bindings, or the fake desktop, player and surface that stand in for the system. Member and
 * control names are looked up case-insensitively throughout, and bad parameters come back as
 * script errors carrying a syntax line.
 */
#include "clavo/runtime/ScriptClasses.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptFixtures.h"
#include "WaveBuilder.h"
#include "TapdeckFixture.h"
#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Stream.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/EventFakerList.h"
#include "clavo/scripting/VariantArgs.h"

namespace clavo::runtime::testing {
namespace {

using com::Variant;
using scripting::ObjectToDispatch;
using scripting::VariantToObject;
namespace st = scripting::testing;

// A keyboard with a panel holding a label and an inner panel, a region, a
// page control with two pages, and two indicator states.
class ScriptClasses : public TapdeckFixture {
 protected:
  // Controls are created with the keyboard as owner but with varied parents, so the tests can tell
  // lookups by owner apart from lookups by parent.
  void SetUp() override {
    TapdeckFixture::SetUp();
    ASSERT_TRUE(start({}));
    kb = window().Keyboard();
    panel = add<model::TqnKBPanel>("Panel1", kb);
    label = add<model::TqnKBStaticControl>("Label1", panel);
    inner = add<model::TqnKBPanel>("Inner", panel);
    region = add<TqnKBRegion>("Region1", kb);
    pages = add<model::TqnKBPageControl>("Pages", kb);
    for (const char* name : {"Letters", "Digits"}) {
      auto* page = new model::TqnKBPage(kb);
      page->SetName(name);
      pages->AddPage(page);
    }
    // State number 2 is named "Shift" and state 0 is named "2", so GetIndState("2") shows whether
    // a number or a name is matched first.
    for (auto [no, name] : {std::pair{2, "Shift"}, {0, "2"}}) {
      auto* s = new model::TqnKBIndState();
      s->SetIndNo(no);
      s->SetName(AnsiString(name));
      kb->IndStates()->Add(s);
    }
    clavo = ObjectToDispatch(&window());
    keyboard = ObjectToDispatch(kb);
  }
  // The two wrappers are released before the base teardown runs.
  void TearDown() override {
    clavo = {};
    keyboard = {};
    TapdeckFixture::TearDown();
  }

  // The keyboard owns every control made here; only the parent varies.
  template <class T>
  T* add(const char* name, model::TWinControl* parent) {
    auto* c = new T(kb);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }
  static model::TObject* objectOf(const Variant& v) { return VariantToObject(v); }
  // Converts a script result to an int32, so an answer of 0 for "not found" and -1 for "no page"
  // can be compared directly.
  static int32_t intOf(const Variant& v) { return scripting::VarToInt(v); }

  model::TqnKBKeyboard* kb = nullptr;
  model::TqnKBPanel* panel = nullptr;
  model::TqnKBStaticControl* label = nullptr;
  model::TqnKBPanel* inner = nullptr;
  TqnKBRegion* region = nullptr;
  model::TqnKBPageControl* pages = nullptr;
  com::ComPtr<com::IDispatch> clavo, keyboard;
};

TEST_F(ScriptClasses, GetControlFindsAControlOrAnswersZero) {
  Variant r;
  // The lower-case "label1" still finds Label1; names are matched case-insensitively.
  ASSERT_EQ(st::call(clavo.get(), u"GetControl", {Variant(u"label1")}, &r), com::S_OK);
  EXPECT_EQ(objectOf(r), label);
  // The keyboard's dispatch answers GetControl too, even with the method name in lower case.
  ASSERT_EQ(st::call(keyboard.get(), u"getcontrol", {Variant(u"Region1")}, &r), com::S_OK);
  EXPECT_EQ(objectOf(r), region);
  ASSERT_EQ(st::call(clavo.get(), u"GetControl", {Variant(u"Nobody")}, &r), com::S_OK);
  // A name that matches nothing answers the integer 0 (VT_I4), not an empty object.
  EXPECT_EQ(r.vt(), com::VT_I4);
  EXPECT_EQ(intOf(r), 0);
  // With no argument the call fails with a script error that names the method and shows its
  // syntax.
  EXPECT_EQ(st::errorOf(clavo.get(), u"GetControl", com::DISPATCH_METHOD, {}),
            "Params for getcontrol are invalid.\r\nThere are no parameters.\r\n"
            "Syntax: Set ObjVar = Clavo.GetControl( ControlName )");
}

TEST_F(ScriptClasses, ChildControlsByNameOnTheirParent) {
  // A child control is reached as a property named after it on its parent's dispatch.
  com::ComPtr<com::IDispatch> p(static_cast<com::IDispatch*>(st::get(keyboard.get(), u"Panel1").unknownPtr()));
  ASSERT_TRUE(p);
  EXPECT_EQ(objectOf(st::get(p.get(), u"LABEL1")), label);
  // Only children: the label is none of the inner panel's.
  Variant r;
  // Inner is a sibling of Label1 under Panel1, so the name is unknown on Inner.
  EXPECT_EQ(st::getValue(ObjectToDispatch(inner).get(), u"Label1", r), com::DISP_E_UNKNOWNNAME);
}

TEST_F(ScriptClasses, PageControlMembersOfTheWindow) {
  ASSERT_EQ(st::put(clavo.get(), u"PageControlPageIndex", Variant(int32_t(1)), {Variant(u"Pages")}), com::S_OK);
  EXPECT_EQ(pages->GetActivePageIndex(), 1);
  EXPECT_EQ(intOf(st::get(clavo.get(), u"PageControlPageIndex", {Variant(u"pages")})), 1);
  // Panel1 is no page control, so its page index reads -1.
  EXPECT_EQ(intOf(st::get(clavo.get(), u"PageControlPageIndex", {Variant(u"Panel1")})), -1);
  // Putting a page index on a control that is not a page control still answers S_OK.
  ASSERT_EQ(st::put(clavo.get(), u"PageControlPageIndex", Variant(int32_t(0)), {Variant(u"Panel1")}), com::S_OK);
  EXPECT_EQ(intOf(st::get(clavo.get(), u"PageControlPageCount", {Variant(u"Pages")})), 2);
  // The page name "letters" is matched case-insensitively against "Letters", making index 0
  // active.
  ASSERT_EQ(st::put(clavo.get(), u"PageControlPageName", Variant(u"letters"), {Variant(u"Pages")}), com::S_OK);
  EXPECT_EQ(pages->GetActivePageIndex(), 0);
}

TEST_F(ScriptClasses, ShellExecuteNeedsFourArgumentsAndAllowExecute) {
  // Three arguments are one too few; the error states the count problem and the syntax.
  EXPECT_EQ(st::errorOf(clavo.get(), u"ShellExecute", com::DISPATCH_METHOD,
                        {Variant(u"open"), Variant(u"/bin/true"), Variant(u"")}),
            "Params for shellexecute are invalid.\r\nThere are not enough parameters.\r\n"
            "Syntax: Clavo.ShellExecute( \"operation\", \"file\", \"parameters\", \"directory\" )");
  const std::vector<Variant> four{Variant(u"open"), Variant(u"/bin/true"), Variant(u"a b"), Variant(u"")};
  ASSERT_EQ(st::call(clavo.get(), u"ShellExecute", four), com::S_OK);
  // With AllowExecute off the call succeeds but starts nothing.
  EXPECT_TRUE(desktop.started.empty());
  window().Settings().SetAllowExecute(true);
  ASSERT_EQ(st::call(clavo.get(), u"ShellExecute", four), com::S_OK);
  ASSERT_EQ(desktop.started.size(), 1u);
  // The parameter string "a b" is split at the space into two arguments.
  EXPECT_EQ(desktop.started[0].arguments, (std::vector<std::string>{"a", "b"}));

  // A document with no opener installed, or a program that does not start,
  // is a script error.
  const std::vector<Variant> document{Variant(u"open"), Variant(u"notes.pdf"), Variant(u""), Variant(u"")};
  // The fake desktop's result decides the outcome; NotFound and Failed each become their own
  // script error message.
  desktop.startResult = DesktopPort::StartResult::NotFound;
  EXPECT_EQ(st::errorOf(clavo.get(), u"ShellExecute", com::DISPATCH_METHOD, document), "File not found: notes.pdf");
  desktop.startResult = DesktopPort::StartResult::Failed;
  EXPECT_EQ(st::errorOf(clavo.get(), u"ShellExecute", com::DISPATCH_METHOD, document), "Cannot start notes.pdf");
}

TEST_F(ScriptClasses, NamesAndArgumentsFromScriptsLeaveForTheSystemInUtf8) {
  // Scripts hold "é" as the code page's byte; the file system and programs
  // take it as UTF-8.
  const std::string e = "\xC3\xA9";
  const std::filesystem::path wave = dir / ("cl" + e + ".wav");
  writeFileAtomic(wave.string(), clavo::testing::pcmWave(1, 8000, 8, 80));
  auto sound = ObjectToDispatch(kb->KeySound());
  // The path holding é reaches the file system as UTF-8, so the sound file is found and loaded.
  ASSERT_EQ(st::call(sound.get(), u"LoadFromFile", {Variant(utf8ToUtf16(wave.string()))}), com::S_OK);
  EXPECT_FALSE(kb->KeySound()->Data().empty());

  window().Settings().SetAllowExecute(true);
  ASSERT_EQ(st::call(clavo.get(), u"ShellExecute",
                     {Variant(u"open"), Variant(u"caf\u00e9"), Variant(u"\u00e9t\u00e9 \"a \u00e9\""),
                      Variant(u"/tmp/d\u00e9j\u00e0")}),
            com::S_OK);
  ASSERT_EQ(desktop.started.size(), 1u);
  EXPECT_EQ(desktop.started[0].file, "caf" + e);
  // Quotes group words: "été \"a é\"" splits into "été" and "a é", with the quotes removed.
  EXPECT_EQ(desktop.started[0].arguments, (std::vector<std::string>{e + "t" + e, "a " + e}));
  EXPECT_EQ(desktop.started[0].directory, "/tmp/d" + e + "j\xC3\xA0");
}

// The key sound, and a sound a script makes on the keyboard, play through
// the program host's player.
TEST_F(ScriptClasses, SoundsPlayThroughTheProgramsPlayer) {
  const std::filesystem::path wave = dir / "click.wav";
  const std::string image = clavo::testing::pcmWave(1, 8000, 8, 80);
  writeFileAtomic(wave.string(), image);
  kb->KeySound()->SetData(image);
  ASSERT_EQ(st::call(ObjectToDispatch(kb->KeySound()).get(), u"Play", {}), com::S_OK);
  Variant made;
  // GetInstance creates a fresh sound object by class name, which the script then loads and plays.
  ASSERT_EQ(st::call(keyboard.get(), u"GetInstance", {Variant(u"TqnKBSound")}, &made), com::S_OK);
  com::IDispatch* sound = made.dispatch();
  ASSERT_NE(sound, nullptr);
  ASSERT_EQ(st::call(sound, u"LoadFromFile", {Variant(utf8ToUtf16(wave.string()))}), com::S_OK);
  ASSERT_EQ(st::call(sound, u"Play", {}), com::S_OK);
  // One play comes from the key sound and one from the made sound; the second plays the bytes read
  // from the file.
  ASSERT_EQ(player.calls.size(), 2u);
  EXPECT_EQ(player.calls[1].image, image);
}

TEST_F(ScriptClasses, GetIndStateByNumberFirstThenByName) {
  Variant r;
  // The string "2" matches state number 2, not the state named "2" (number 0), so numbers are
  // tried first.
  ASSERT_EQ(st::call(keyboard.get(), u"GetIndState", {Variant(u"2")}, &r), com::S_OK);
  EXPECT_EQ(objectOf(r), kb->FindIndStateByNo(2));
  // "SHIFT" matches the name "Shift" regardless of case.
  ASSERT_EQ(st::call(keyboard.get(), u"GetIndState", {Variant(u"SHIFT")}, &r), com::S_OK);
  EXPECT_EQ(objectOf(r), kb->FindIndStateByNo(2));
  ASSERT_EQ(st::call(keyboard.get(), u"GetIndState", {Variant(int32_t(0))}, &r), com::S_OK);
  EXPECT_EQ(objectOf(r), kb->FindIndStateByNo(0));
  // No state has number 99, so the answer is the integer 0.
  ASSERT_EQ(st::call(keyboard.get(), u"GetIndState", {Variant(int32_t(99))}, &r), com::S_OK);
  EXPECT_EQ(intOf(r), 0);
}

TEST_F(ScriptClasses, EventNamePropertiesBindThroughTheWindow) {
  auto lbl = ObjectToDispatch(label);
  // Putting a procedure name binds the control's event handler through the window; an empty name
  // unbinds it.
  ASSERT_EQ(st::put(lbl.get(), u"ButtonDownEvent", Variant(u"Label_Down")), com::S_OK);
  EXPECT_TRUE(static_cast<bool>(label->OnButtonDown));
  EXPECT_EQ(clavo::utf16ToAnsi(scripting::VarToText(st::get(lbl.get(), u"buttondownevent"))).bytes(), "Label_Down");
  ASSERT_EQ(st::put(lbl.get(), u"ButtonDownEvent", Variant(u"")), com::S_OK);
  EXPECT_FALSE(static_cast<bool>(label->OnButtonDown));
  EXPECT_EQ(clavo::utf16ToAnsi(scripting::VarToText(st::get(lbl.get(), u"ButtonDownEvent"))).bytes(), "");

  auto pc = ObjectToDispatch(pages);
  ASSERT_EQ(st::put(pc.get(), u"PageChangedEvent", Variant(u"Changed")), com::S_OK);
  EXPECT_TRUE(static_cast<bool>(pages->OnPageChanged));
  ASSERT_EQ(st::put(keyboard.get(), u"ShowEvent", Variant(u"Shown")), com::S_OK);
  EXPECT_TRUE(static_cast<bool>(kb->OnShow));
  // A region offers no event names; "parent" it has.
  auto rg = ObjectToDispatch(region);
  Variant r;
  // A region answers no event-name property, yet it still has Parent.
  EXPECT_EQ(st::getValue(rg.get(), u"ButtonDownEvent", r), com::DISP_E_UNKNOWNNAME);
  EXPECT_EQ(objectOf(st::get(rg.get(), u"parent")), kb);
}

// With two windows in the process, each object's event names bind in the
// list of the window it belongs to, and each keyboard names its own window
// as its parent, whichever window was made last.
TEST_F(ScriptClasses, EventNamesAndParentReachTheWindowTheObjectBelongsTo) {
  // The second window is made after the fixture's window, so binding cannot simply follow the most
  // recent one.
  TfrmTapdeck other(services());
  ASSERT_TRUE(other.FormCreate({}, true));
  auto* otherKey = new model::TqnKBKey(other.Keyboard());
  otherKey->SetParent(other.Keyboard());
  auto* otherState = new model::TqnKBIndState();
  otherState->SetIndNo(5);
  other.Keyboard()->IndStates()->Add(otherState);

  struct Case {
    model::TObject* object;
    const char16_t* property;
    const char* event;
    TfrmTapdeck* owner;
    TfrmTapdeck* stranger;
  };
  const Case cases[] = {
      {label, u"ButtonDownEvent", "OnButtonDown", &window(), &other},
      {kb->FindIndStateByNo(2), u"StateChangedEvent", "OnStateChanged", &window(), &other},
      {otherKey, u"KeyPressedEvent", "OnKeyPressed", &other, &window()},
      {other.Keyboard(), u"ShowEvent", "OnShow", &other, &window()},
      {otherState, u"StateChangingEvent", "OnStateChanging", &other, &window()},
  };
  for (const Case& c : cases) {
    auto object = ObjectToDispatch(c.object);
    ASSERT_EQ(st::put(object.get(), c.property, Variant(u"Proc")), com::S_OK) << c.event;
    // The owning window's bindings hold the procedure, and the other window's hold nothing for
    // that object and event.
    EXPECT_EQ(c.owner->ScriptMembers().Bindings().GetScriptProc(c.object, c.event), "Proc") << c.event;
    EXPECT_EQ(c.stranger->ScriptMembers().Bindings().GetScriptProc(c.object, c.event), "") << c.event;
    EXPECT_EQ(clavo::utf16ToAnsi(scripting::VarToText(st::get(object.get(), c.property))).bytes(), "Proc") << c.event;
  }
  // Each keyboard names its own window as Parent.
  EXPECT_EQ(objectOf(st::get(ObjectToDispatch(other.Keyboard()).get(), u"Parent")), &other);
  EXPECT_EQ(objectOf(st::get(keyboard.get(), u"Parent")), &window());
}

TEST_F(ScriptClasses, ParentTakesOnlyASurfaceOfTheSameKeyboardOutsideTheControl) {
  auto lbl = ObjectToDispatch(label);
  auto pnl = ObjectToDispatch(panel);
  EXPECT_EQ(objectOf(st::get(lbl.get(), u"Parent")), panel);
  EXPECT_EQ(objectOf(st::get(keyboard.get(), u"Parent")), &window());

  // A page of the same keyboard is accepted as the new parent.
  ASSERT_EQ(st::put(lbl.get(), u"Parent", Variant(ObjectToDispatch(pages->GetPage(1)))), com::S_OK);
  EXPECT_EQ(label->Parent(), pages->GetPage(1));
  // Nothing, a windowless control, a number: no change.
  for (const Variant& v : {Variant(static_cast<com::IDispatch*>(nullptr)), Variant(ObjectToDispatch(region)),
                           Variant(int32_t(3))}) {
    // Rejected values still answer S_OK and leave the parent unchanged.
    ASSERT_EQ(st::put(lbl.get(), u"Parent", v), com::S_OK);
    EXPECT_EQ(label->Parent(), pages->GetPage(1));
  }
  // A panel cannot go into itself or into its own child.
  ASSERT_EQ(st::put(pnl.get(), u"Parent", Variant(pnl)), com::S_OK);
  // Both attempts would make a cycle in the control tree; Panel1 stays on the keyboard.
  ASSERT_EQ(st::put(pnl.get(), u"Parent", Variant(ObjectToDispatch(inner))), com::S_OK);
  EXPECT_EQ(panel->Parent(), kb);
  // Nor onto another keyboard.
  model::TqnKBKeyboard other(nullptr);
  // A surface on another keyboard is refused the same way.
  ASSERT_EQ(st::put(pnl.get(), u"Parent", Variant(ObjectToDispatch(&other))), com::S_OK);
  EXPECT_EQ(panel->Parent(), kb);
}

TEST_F(ScriptClasses, CurrentPageTakesPagesOnly) {
  auto pc = ObjectToDispatch(pages);
  ASSERT_EQ(st::put(pc.get(), u"CurrentPage", Variant(ObjectToDispatch(pages->GetPage(1)))), com::S_OK);
  EXPECT_EQ(pages->GetActivePageIndex(), 1);
  EXPECT_EQ(objectOf(st::get(pc.get(), u"currentpage")), pages->GetPage(1));
  // A label is not a page, so the put fails with the member's syntax message.
  EXPECT_EQ(st::errorOf(pc.get(), u"CurrentPage", com::DISPATCH_PROPERTYPUT, {Variant(ObjectToDispatch(label))}),
            "Params for currentpage are invalid.\r\nSyntax: PageControl.CurrentPage = PageVar");
  EXPECT_EQ(intOf(st::get(pc.get(), u"PageCount")), 2);
  // ClosePage on the page control makes page 0 active, starting from page 1.
  EXPECT_EQ(st::call(pc.get(), u"ClosePage", {}), com::S_OK);
  EXPECT_EQ(pages->GetActivePageIndex(), 0);
}

TEST_F(ScriptClasses, GlobalPageMembersOfTheKeyboard) {
  // Before a global page control is set, the count reads 0 and the index -1.
  EXPECT_EQ(intOf(st::get(keyboard.get(), u"GlobalPageCount")), 0);
  EXPECT_EQ(intOf(st::get(keyboard.get(), u"GlobalPageIndex")), -1);
  kb->SetGlobalPageControl(pages);
  ASSERT_EQ(st::put(keyboard.get(), u"GlobalPageName", Variant(u"digits")), com::S_OK);
  EXPECT_EQ(intOf(st::get(keyboard.get(), u"GlobalPageIndex")), 1);
  EXPECT_EQ(st::call(clavo.get(), u"ClosePage", {}), com::S_OK);
  // ClosePage on the window reaches the global page control, and its index ends at 0 in the
  // window's settings.
  EXPECT_EQ(window().Settings().PageIndex(), 0);
}

TEST_F(ScriptClasses, ShiftStateLatchesByTheLowEightBits) {
  // The key class and the script classes are registered before the key is made and wrapped.
  model::RegisterClass(model::TqnKBKey::staticClassInfo());
  RegisterScriptClasses();
  auto* key = add<model::TqnKBKey>("Key1", panel);
  key->SetKeyType(model::ktShift);
  const com::ComPtr<com::IDispatch> k = ObjectToDispatch(key);
  EXPECT_EQ(intOf(st::get(k.get(), u"ShiftState")), 0);
  // Only the low eight bits count: 256 has low byte 0 and unlatches, 0x1FF has low byte 0xFF and
  // latches; the value read back is always 1 or 0.
  for (const auto& [value, latched] : {std::pair{1, true}, {256, false}, {0x1FF, true}, {0, false}}) {
    ASSERT_EQ(st::put(k.get(), u"ShiftState", Variant(int32_t(value))), com::S_OK) << value;
    EXPECT_EQ(key->Latched(), latched) << value;
    EXPECT_EQ(intOf(st::get(k.get(), u"shiftstate")), latched ? 1 : 0) << value;
  }
}

TEST_F(ScriptClasses, ShowAndHideReachTheWindow) {
  ASSERT_EQ(st::call(clavo.get(), u"Hide", {}), com::S_OK);
  EXPECT_FALSE(surface.visible);
  ASSERT_EQ(st::call(clavo.get(), u"show", {}), com::S_OK);
  EXPECT_TRUE(surface.visible);
  // Published properties of the window.
  ASSERT_EQ(st::put(clavo.get(), u"Blend", Variant(int32_t(-56))), com::S_OK);
  // The put of -56 must leave alpha 200, which is 256 - 56, the value in one unsigned byte.
  EXPECT_EQ(surface.alpha, 200);
}

}  // namespace
}  // namespace clavo::runtime::testing

namespace clavo::runtime::testing {
namespace {

TEST_F(ScriptClasses, BindingsEndWithTheirObjectAndWithAReload) {
  const std::string unbound = files.SaveToTextString(*kb);
  auto lbl = ObjectToDispatch(label);
  ASSERT_EQ(st::put(lbl.get(), u"ButtonDownEvent", Variant(u"Down")), com::S_OK);
  ASSERT_EQ(st::put(keyboard.get(), u"TimerEvent", Variant(u"Tick")), com::S_OK);
  auto* list = dynamic_cast<scripting::TEventFakerList*>(window().EventBindings());
  ASSERT_NE(list, nullptr);
  const size_t before = list->Fakers().size();
  // The wrapper is released before the label is deleted; deleting the label drops its one binding
  // from the list.
  lbl = {};
  delete label;
  label = nullptr;
  EXPECT_EQ(list->Fakers().size(), before - 1);
  // Bindings travel with the keyboard: written back, read again.
  window().Keyboards().SetKeyboardAsText(AnsiString(files.SaveToTextString(*kb)));
  EXPECT_EQ(window().ScriptMembers().Bindings().GetScriptProc(kb, "OnTimer"), "Tick");
  // Reading a keyboard without them ends the keyboard's own bindings too.
  window().Keyboards().SetKeyboardAsText(AnsiString(unbound));
  EXPECT_FALSE(static_cast<bool>(kb->OnTimer));
  EXPECT_EQ(window().ScriptMembers().Bindings().GetScriptProc(kb, "OnTimer"), "");
}

}  // namespace
}  // namespace clavo::runtime::testing
