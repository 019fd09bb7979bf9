// The automation object qnSoftkeys over a runtime window with fakes: each
// member's mapping of values, and failures as result codes with error
// information.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "TapdeckFixture.h"
#include "TakeErrorInfo.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/CodePage.h"
#include "clavo/runtime/TqnSoftkeys.h"
#include "clavo/model/stream/TextForm.h"

namespace clavo::runtime::testing {
namespace {

using com::E_UNEXPECTED;
using com::S_OK;

using com::testing::takeError;

// The window is started through the fixture and must succeed before the automation object is built
// over it; the object is kept in an optional so it can be made only after that start.
class Softkeys : public TapdeckFixture {
 protected:
  void SetUp() override {
    TapdeckFixture::SetUp();
    ASSERT_TRUE(start({}));
    object.emplace(&window());
  }
  // A keyboard of the given width with a global page control "Pages"
  // holding Page_1 and Page_2, in the text form.
  std::string keyboardText(int width) {
    // The keyboard is built locally, and the page control and pages receive it as their
    // constructor argument; the result is serialised through files.SaveToTextString.
    model::TqnKBKeyboard kb(nullptr);
    kb.SetBounds(0, 0, width, 40);
    auto* pc = new model::TqnKBPageControl(&kb);
    pc->SetName("Pages");
    pc->SetParent(&kb);
    for (const char* name : {"Page_1", "Page_2"}) {
      auto* page = new model::TqnKBPage(&kb);
      page->SetName(name);
      pc->AddPage(page);
    }
    kb.SetGlobalPageControl(pc);
    return files.SaveToTextString(kb);
  }
  // Converts through the code page, the same conversion the object is expected to apply to client
  // text.
  std::u16string wide(const std::string& s) { return ansiToUtf16(AnsiView(s)); }
  // Reads the width through the object, recording a failure and returning 0 if get_Width does not
  // succeed.
  int32_t width() {
    int32_t w = 0;
    EXPECT_EQ(object->get_Width(&w), S_OK);
    return w;
  }

  std::optional<TqnSoftkeys> object;
};

// LoadKeyboard reads the file and remembers its name. Putting the same name again loads nothing,
// so the width stays 120 even though the file now describes 150. A text load clears the remembered
// name, after which the same file does load its 150.
TEST_F(Softkeys, LoadKeyboardLoadsANameOnceUntilAStringLoadEmptiesIt) {
  const std::string file = (dir / "k.kbt").string();
  writeFileAtomic(file, keyboardText(120));
  ASSERT_EQ(object->LoadKeyboard(wide(file)), S_OK);
  EXPECT_EQ(width(), 120);
  writeFileAtomic(file, keyboardText(150));
  ASSERT_EQ(object->put_KeyboardFile(wide(file)), S_OK);
  EXPECT_EQ(width(), 120);
  std::u16string name;
  ASSERT_EQ(object->get_KeyboardFile(&name), S_OK);
  EXPECT_EQ(name, wide(file));

  ASSERT_EQ(object->put_KeyboardAsText(wide(keyboardText(90))), S_OK);
  EXPECT_EQ(width(), 90);
  ASSERT_EQ(object->get_KeyboardFile(&name), S_OK);
  EXPECT_EQ(name, u"");
  ASSERT_EQ(object->LoadKeyboard(wide(file)), S_OK);
  EXPECT_EQ(width(), 150);
}

TEST_F(Softkeys, PageMembersReachTheGlobalAndNamedPageControls) {
  ASSERT_EQ(object->put_KeyboardAsText(wide(keyboardText(100))), S_OK);
  // Given with a space, "Page 2" selects Page_2 at index 1.
  ASSERT_EQ(object->put_ActivePageName(u"Page 2"), S_OK);
  int32_t index = -5, count = 0;
  std::u16string name;
  EXPECT_EQ(object->get_ActivePageIndex(&index), S_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(object->get_ActivePageName(&name), S_OK);
  EXPECT_EQ(name, u"Page_2");
  EXPECT_EQ(object->get_PageCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  // Page control names match regardless of case. An unknown control answers S_OK with a count of
  // -1 or an empty page name.
  EXPECT_EQ(object->get_PageControlPageCount(u"pages", &count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(object->get_PageControlPageCount(u"nothing", &count), S_OK);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(object->put_PageControlPageIndex(u"Pages", 0), S_OK);
  EXPECT_EQ(object->get_PageControlPageName(u"Pages", &name), S_OK);
  EXPECT_EQ(name, u"Page_1");
  EXPECT_EQ(object->put_PageControlPageName(u"Pages", u"Page_2"), S_OK);
  EXPECT_EQ(object->get_PageControlPageIndex(u"Pages", &index), S_OK);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(object->get_PageControlPageName(u"nothing", &name), S_OK);
  EXPECT_EQ(name, u"");
}

// Out-of-range positions 7 and -1 behave like the anywhere position. In mode 0 they arm a drag, in
// mode 1 they open one overlay, and afterwards get_Position reports 0. Putting the same value a
// second time does nothing.
TEST_F(Softkeys, PositionsOutOfRangeActAsAnywhereAndAnEqualPositionDoesNothing) {
  for (int32_t value : {7, -1}) {
    for (int32_t mode : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << "value " << value << " mode " << mode);
      ASSERT_EQ(object->put_Position(kpLowerRight), S_OK);
      ASSERT_EQ(object->put_MoveMode(mode), S_OK);
      window().Placement().SetDragArmed(false);
      // Cleared so that the overlay count covers only this case's calls.
      calls.clear();
      ASSERT_EQ(object->put_Position(value), S_OK);
      // Counts the overlay requests recorded by the fake desktop.
      const auto overlays = [&] { return std::count(calls.begin(), calls.end(), "overlay"); };
      EXPECT_EQ(window().Placement().DragArmed(), mode == 0);
      EXPECT_EQ(overlays(), mode == 1 ? 1 : 0);
      desktop.closeOverlay(std::nullopt);  // the user pressed Esc
      int32_t got = -9;
      ASSERT_EQ(object->get_Position(&got), S_OK);
      EXPECT_EQ(got, 0);
      // Asked again for the place it has: no new drag, no overlay.
      window().Placement().SetDragArmed(false);
      ASSERT_EQ(object->put_Position(value), S_OK);
      EXPECT_FALSE(window().Placement().DragArmed());
      EXPECT_EQ(overlays(), mode == 1 ? 1 : 0);
    }
  }
  // A stored position of 7 is told as 0.
  window().Settings().SetPosition(uint8_t(7));
  int32_t got = -9;
  ASSERT_EQ(object->get_Position(&got), S_OK);
  EXPECT_EQ(got, 0);
}

// put_Left and put_Top leave the surface untouched while the position is lower right. Under
// kpMoveable they apply their values without clamping to the desktop, and they disarm a pending
// drag.
TEST_F(Softkeys, LeftAndTopMoveTheWindowOnlyWhereItMayBeAnywhere) {
  ASSERT_EQ(object->put_Position(kpLowerRight), S_OK);
  const Rect before = surface.rect;
  EXPECT_EQ(object->put_Left(10), S_OK);
  EXPECT_EQ(object->put_Top(10), S_OK);
  EXPECT_EQ(surface.rect, before);

  ASSERT_EQ(object->put_Position(kpMoveable), S_OK);
  // The drag is armed first so that the test can see put_Left and put_Top clear it.
  window().Placement().SetDragArmed(true);
  EXPECT_EQ(object->put_Left(-500), S_OK);
  EXPECT_EQ(object->put_Top(5000), S_OK);
  int32_t left = 0, top = 0;
  EXPECT_EQ(object->get_Left(&left), S_OK);
  EXPECT_EQ(object->get_Top(&top), S_OK);
  // Not kept inside the desktop.
  EXPECT_EQ(left, -500);
  EXPECT_EQ(top, 5000);
  EXPECT_FALSE(window().Placement().DragArmed());
}

TEST_F(Softkeys, FlagsAndModesAreMappedNotRefused) {
  int32_t v = -1;
  EXPECT_EQ(object->put_Visible(0), S_OK);
  EXPECT_EQ(object->get_Visible(&v), S_OK);
  EXPECT_EQ(v, 0);
  // Any nonzero value shows the window, and it then reads back as 1.
  EXPECT_EQ(object->put_Visible(2), S_OK);
  EXPECT_TRUE(surface.visible);
  EXPECT_EQ(object->get_Visible(&v), S_OK);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(object->Hide(), S_OK);
  EXPECT_FALSE(surface.visible);
  EXPECT_EQ(object->Show(), S_OK);
  EXPECT_TRUE(surface.visible);

  struct Case {
    // Member function pointers let one loop drive every put and get pair.
    com::HRESULT (TqnSoftkeys::*put)(int32_t);
    com::HRESULT (TqnSoftkeys::*get)(int32_t*);
    // Flags read back as 0 or 1 (5 and -3 both give 1), and a move mode other than 1 reads back as
    // 0. Blend caps 300 at 255, while -56 reads back as 200, which is -56 modulo 256.
    int32_t in, out;
  } cases[] = {
      {&TqnSoftkeys::put_MenuOn, &TqnSoftkeys::get_MenuOn, 5, 1},
      {&TqnSoftkeys::put_MenuOn, &TqnSoftkeys::get_MenuOn, 0, 0},
      {&TqnSoftkeys::put_SoundOn, &TqnSoftkeys::get_SoundOn, -3, 1},
      {&TqnSoftkeys::put_TrNumPad, &TqnSoftkeys::get_TrNumPad, 0, 0},
      {&TqnSoftkeys::put_MoveMode, &TqnSoftkeys::get_MoveMode, 1, 1},
      {&TqnSoftkeys::put_MoveMode, &TqnSoftkeys::get_MoveMode, 7, 0},
      {&TqnSoftkeys::put_Blend, &TqnSoftkeys::get_Blend, 300, 255},
      {&TqnSoftkeys::put_Blend, &TqnSoftkeys::get_Blend, -56, 200},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(((*object).*c.put)(c.in), S_OK);
    ASSERT_EQ(((*object).*c.get)(&v), S_OK);
    EXPECT_EQ(v, c.out) << c.in;
  }
  // A stored mode that is neither is answered as the drag it behaves as.
  window().Settings().SetMoveMode(9);
  ASSERT_EQ(object->get_MoveMode(&v), S_OK);
  EXPECT_EQ(v, 0);

  uint32_t wait = 1;
  // The largest 32-bit wait is reduced to TfrmTapdeck::kMaxWait.
  EXPECT_EQ(object->put_Wait(4294967295u), S_OK);
  EXPECT_EQ(object->get_Wait(&wait), S_OK);
  EXPECT_EQ(wait, TfrmTapdeck::kMaxWait);
}

// The binary form begins with "TPF0". Putting it back and reading it again must give identical
// bytes and the same width of 133.
TEST_F(Softkeys, KeyboardAsBinaryPutBackReproducesTheKeyboard) {
  ASSERT_EQ(object->put_KeyboardAsText(wide(keyboardText(133))), S_OK);
  std::string first, second;
  ASSERT_EQ(object->get_KeyboardAsBinary(&first), S_OK);
  ASSERT_EQ(first.substr(0, 4), "TPF0");
  ASSERT_EQ(object->put_KeyboardAsBinary(first), S_OK);
  ASSERT_EQ(object->get_KeyboardAsBinary(&second), S_OK);
  EXPECT_EQ(second, first);
  EXPECT_EQ(width(), 133);
}

TEST_F(Softkeys, SetIndicatorSetsAStateAndThePollPutsLockStatesBack) {
  // Indicator states numbered -1 and 0 are added to the keyboard so that SetIndicator has states
  // to act on.
  model::TqnKBIndStateList* states = window().Keyboard()->IndStates();
  for (int no : {-1, 0}) {
    auto* s = new model::TqnKBIndState();
    s->SetIndNo(no);
    states->Add(s);
  }
  keys.capsLock = false;
  ASSERT_EQ(object->SetIndicator(-1, 1), S_OK);
  EXPECT_TRUE(window().Keyboard()->FindIndStateByNo(-1)->State());
  // The timer poll sets state -1 back from keys.capsLock, which is false, undoing the SetIndicator
  // call.
  window().Timers().TimerTimer();
  EXPECT_FALSE(window().Keyboard()->FindIndStateByNo(-1)->State());
  // Any nonzero value sets the state. A number with no state, 42, still answers S_OK.
  ASSERT_EQ(object->SetIndicator(0, 5), S_OK);
  EXPECT_TRUE(window().Keyboard()->FindIndStateByNo(0)->State());
  EXPECT_EQ(object->SetIndicator(42, 1), S_OK);
}

// Each failed load must answer E_UNEXPECTED with error information whose source and IID name the
// object and whose text is the loader's own message, while the 120-wide keyboard stays in place.
TEST_F(Softkeys, AFailedLoadAnswersUnexpectedWithTheLoadersMessageAndKeepsTheKeyboard) {
  const std::string good = keyboardText(120);
  ASSERT_EQ(object->put_KeyboardAsText(wide(good)), S_OK);
  const std::string bad = (dir / "bad.kbt").string();
  writeFileAtomic(bad, "this is no keyboard");

  struct Case {
    const char* what;
    std::function<com::HRESULT()> call;
    std::function<void()> direct;  // the same load without the object
  } cases[] = {
      {"text", [&] { return object->put_KeyboardAsText(u"this is no keyboard"); },
       [&] {
         model::TqnKBKeyboard kb(nullptr);
         files.LoadFromTextString(kb, "this is no keyboard");
       }},
      {"binary", [&] { return object->put_KeyboardAsBinary(std::string("TPF0\xff\xff\xff", 7)); },
       [&] {
         model::TqnKBKeyboard kb(nullptr);
         files.LoadFromBinaryString(kb, std::string("TPF0\xff\xff\xff", 7));
       }},
      {"file", [&] { return object->LoadKeyboard(wide(bad)); },
       [&] {
         model::TqnKBKeyboard kb(nullptr);
         files.LoadKeyboardFile(kb, bad);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    try {
      // Runs the same loader on a throwaway keyboard and captures its exception message as the
      // expected description.
      c.direct();
    } catch (const Exception& e) {
      expected = e.message();
    }
    // Ensures the direct load really threw; otherwise two empty descriptions would compare equal
    // and the check would prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(c.call(), E_UNEXPECTED);
    const auto e = takeError();
    EXPECT_EQ(e.source, u"Clavo.qnSoftkeys");
    EXPECT_EQ(e.guid, automation::IID_IqnSoftkeys);
    EXPECT_EQ(e.description, wide(expected));
    EXPECT_EQ(width(), 120);
    std::u16string now;
    ASSERT_EQ(object->get_KeyboardAsText(&now), S_OK);
    EXPECT_EQ(now, wide(good));
  }
  // The failed file load keeps its name: asked again, nothing is loaded.
  std::u16string name;
  ASSERT_EQ(object->get_KeyboardFile(&name), S_OK);
  EXPECT_EQ(name, wide(bad));
  // The remembered name matches, so this call loads nothing and succeeds.
  EXPECT_EQ(object->LoadKeyboard(wide(bad)), S_OK);
}

// A name of nothing loads nothing and says so, by either member; the empty
// name loads nothing and succeeds.
TEST_F(Softkeys, AFileThatIsNotThereAnswersFileNotFoundNamingItAndKeepsTheKeyboard) {
  const std::string good = keyboardText(120);
  const std::string gone = (dir / "gone.kbt").string();
  struct Case {
    const char* what;
    std::function<com::HRESULT(const std::u16string&)> call;
  } cases[] = {
      {"LoadKeyboard", [&](const std::u16string& name) { return object->LoadKeyboard(name); }},
      {"put_KeyboardFile", [&](const std::u16string& name) { return object->put_KeyboardFile(name); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the good keyboard, so the checks below compare against a known
    // text.
    ASSERT_EQ(object->put_KeyboardAsText(wide(good)), S_OK);
    // Asked twice: the name in use is not loaded again, yet still names no file.
    for (int time = 0; time < 2; ++time) {
      EXPECT_EQ(c.call(wide(gone)), com::E_FILE_NOT_FOUND);
      const auto e = takeError();
      EXPECT_EQ(e.source, u"Clavo.qnSoftkeys");
      // The description names the full path in double quotes, followed by the system's error text.
      EXPECT_EQ(utf16ToUtf8(e.description), "Cannot open file \"" + gone + "\". No such file or directory");
    }
    std::u16string now;
    ASSERT_EQ(object->get_KeyboardAsText(&now), S_OK);
    EXPECT_EQ(now, wide(good));
    // An empty name leaves the keyboard as it was and sets no error description.
    EXPECT_EQ(c.call(u""), S_OK);
    EXPECT_TRUE(takeError().description.empty());
    ASSERT_EQ(object->get_KeyboardAsText(&now), S_OK);
    EXPECT_EQ(now, wide(good));
  }
}

// A keyboard whose script language has no engine still loads, making the width 140, but the call
// answers E_UNEXPECTED with the message and shows no box. Only the file load keeps its file name.
TEST_F(Softkeys, ALoadWhoseScriptLanguageHasNoEngineAnswersTheErrorAndShowsTheKeyboard) {
  const std::string text = "object K: TqnKBKeyboard\n  sWidth = 140\n  sHeight = 40\n  ScriptLanguage = 'JScript'\n"
                           "  KeyboardScript.Strings = (\n    'function f() {}')\nend\n";
  const std::string file = (dir / "jscript.kbt").string();
  writeFileAtomic(file, text);
  const std::string expected = "This computer doesn't support the scripting language JScript";
  struct Case {
    const char* what;
    std::function<com::HRESULT()> call;
    std::u16string keyboardFile;  // the name kept after the load
  } cases[] = {
      {"text", [&] { return object->put_KeyboardAsText(wide(text)); }, u""},
      {"binary", [&] { return object->put_KeyboardAsBinary(model::ObjectTextToBinaryString(text)); }, u""},
      {"file", [&] { return object->LoadKeyboard(wide(file)); }, wide(file)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resetting to width 90 before each case makes a width of 140 prove that the new keyboard was
    // loaded.
    ASSERT_EQ(object->put_KeyboardAsText(wide(keyboardText(90))), S_OK);
    EXPECT_EQ(c.call(), E_UNEXPECTED);
    const auto e = takeError();
    EXPECT_EQ(e.source, u"Clavo.qnSoftkeys");
    // Only the start of the description is compared, because the message may continue after the
    // expected sentence.
    EXPECT_EQ(e.description.substr(0, expected.size()), wide(expected)) << utf16ToAnsi(e.description).bytes();
    // The keyboard itself is in place, and the client, not a box, is told.
    EXPECT_EQ(width(), 140);
    EXPECT_TRUE(desktop.boxes.empty());
    std::u16string name;
    ASSERT_EQ(object->get_KeyboardFile(&name), S_OK);
    EXPECT_EQ(name, c.keyboardFile);
  }
}

// A client's keyboard text is taken in the code page: "ï" lands in the
// keyboard as its one byte, and the load's message names it unchanged.
TEST_F(Softkeys, KeyboardTextFromAClientKeepsCharactersOfTheCodePage) {
  const std::u16string text = u"object K: TqnKBKeyboard\n  sWidth = 140\n  sHeight = 40\n  ScriptLanguage = 'JScr\u00efpt'\n"
                              u"  KeyboardScript.Strings = (\n    'function f() {}')\nend\n";
  EXPECT_EQ(object->put_KeyboardAsText(text), E_UNEXPECTED);
  // The character arrives as the single code-page byte 0xEF.
  EXPECT_EQ(window().Keyboard()->ScriptLanguage(), "JScr\xEFpt"_ansi);
  const std::u16string expected = u"This computer doesn't support the scripting language JScr\u00efpt\r\n";
  // The message carries the name unchanged and ends that line with CRLF; anything after it is not
  // compared.
  EXPECT_EQ(takeError().description.substr(0, expected.size()), expected);
  std::u16string back;
  ASSERT_EQ(object->get_KeyboardAsText(&back), S_OK);
  // The text form writes the byte as #239 between quoted pieces of the string.
  EXPECT_NE(back.find(u"'JScr'#239'pt'"), std::u16string::npos) << utf16ToUtf8(back);
}

// An object made without a window, or outliving the one it was made for,
// fails each call with error information instead of reaching a window.
TEST_F(Softkeys, AnObjectWithoutItsWindowFailsItsCalls) {
  // This object is made with no window at all, while releasing windowPtr leaves the fixture's
  // object without the window it was made for.
  TqnSoftkeys none(nullptr);
  windowPtr.reset();
  for (TqnSoftkeys* o : {&none, &*object}) {
    int32_t v = 0;
    EXPECT_EQ(o->get_Blend(&v), E_UNEXPECTED);
    EXPECT_EQ(takeError().description, u"Tapdeck has no window");
    EXPECT_EQ(o->Show(), E_UNEXPECTED);
    EXPECT_EQ(takeError().description, u"Tapdeck has no window");
  }
}

}  // namespace
}  // namespace clavo::runtime::testing
