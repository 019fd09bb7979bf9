#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "HeldInput.h"
#include "KeyProbeWindow.h"
#include "SavedLayout.h"
#include "ServerKeyRepeat.h"
#include "X11TestSupport.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/x11/X11InputSink.h"
#include "clavo/x11/VirtualKeySyms.h"
#include "clavo/x11/X11KeyboardState.h"
#include "clavo/x11/XkbKeyName.h"

// X11 last: its macros (None, Bool) clash with gtest.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace clavo;
using namespace clavo::x11;
using namespace clavo::x11::testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The keyboard mapping of every keycode: the core keysyms, and the XKB
// groups and key types they were turned into.
std::vector<unsigned long> keymapOf(Display* display) {
  int minKeycode = 0, maxKeycode = 0, per = 0;
  XDisplayKeycodes(display, &minKeycode, &maxKeycode);
  KeySym* syms = XGetKeyboardMapping(display, minKeycode, maxKeycode - minKeycode + 1, &per);
  std::vector<unsigned long> all(syms, syms + (maxKeycode - minKeycode + 1) * per);
  XFree(syms);
  XkbDescPtr desc = XkbGetMap(display, XkbKeySymsMask | XkbKeyTypesMask, XkbUseCoreKbd);
  for (int kc = minKeycode; kc <= maxKeycode; ++kc) {
    all.push_back(XkbKeyNumGroups(desc, kc));
    for (int g = 0; g < XkbKeyNumGroups(desc, kc); ++g) all.push_back(XkbKeyKeyTypeIndex(desc, kc, g));
  }
  XkbFreeKeyboard(desc, 0, True);
  return all;
}

class X11InputSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CLAVO_REQUIRE_DISPLAY();
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    releaseInputLeftBefore(display);
    keymapBefore = keymapOf(display);
    probe = KeyProbeWindow::open();
    ASSERT_NE(probe, nullptr);
    sink = X11InputSink::open(nullptr);
    ASSERT_NE(sink, nullptr);
    state = X11KeyboardState::open();
    ASSERT_NE(state, nullptr);
    ASSERT_FALSE(state->isToggled(LockKey::NumLock));
    ASSERT_FALSE(state->isToggled(LockKey::CapsLock));
  }

  void TearDown() override {
    // Leave the lock keys as the next test expects them.
    if (state) {
      for (auto [lockKey, vk] : {std::pair{LockKey::NumLock, VK_NUMLOCK}, std::pair{LockKey::CapsLock, VK_CAPITAL}}) {
        LockKey key = lockKey;
        if (state->isToggled(key)) {
          sink->send(tap(vk));
          EXPECT_TRUE(eventually([&] { return !state->isToggled(key); }));
        }
      }
    }
    sink.reset();
    if (display) {
      expectNothingLeftDown(display);
      EXPECT_EQ(keymapOf(display), keymapBefore) << "the keyboard map was left changed";
      XCloseDisplay(display);
    }
  }

  // Sends each batch as one call and waits until the probe has `events`
  // key events.
  void sendAndWait(const std::vector<InputRecords>& batches, size_t events) {
    for (const auto& batch : batches) sink->send(batch);
    ASSERT_TRUE(probe->waitForKeyEvents(events, 60s)) << "got " << probe->events().size() << " of " << events;
    probe->drain(50ms);
  }

  // The keysyms of the presses of keys other than modifiers.
  std::vector<unsigned long> typedKeysyms() const {
    std::vector<unsigned long> syms;
    for (const auto& e : probe->events())
      if (e.press && !IsModifierKey(e.keysym)) syms.push_back(e.keysym);
    return syms;
  }

  std::string typedText() const {
    std::string text;
    for (const auto& e : probe->events())
      if (e.press) text += e.text;
    return text;
  }

  Display* display = nullptr;
  std::vector<unsigned long> keymapBefore;
  std::unique_ptr<KeyProbeWindow> probe;
  std::unique_ptr<X11InputSink> sink;
  std::unique_ptr<X11KeyboardState> state;
};

// One click: the latched Shift's press, the key, Shift's release.
InputRecords shifted(uint16_t virtualKey) {
  return {keyRecord(VK_SHIFT, false), keyRecord(virtualKey, false), keyRecord(virtualKey, true),
          keyRecord(VK_SHIFT, true)};
}

TEST_F(X11InputSinkTest, TypesHelloWorldWithLatchedShift) {
  std::vector<InputRecords> clicks = {shifted('H'), tap('E'), tap('L'), tap('L'), tap('O'), tap(VK_OEM_COMMA),
                                      tap(VK_SPACE), shifted('W'), tap('O'), tap('R'), tap('L'), tap('D'),
                                      shifted('1')};
  size_t records = 0;
  for (const auto& c : clicks) records += c.size();
  sendAndWait(clicks, records);
  EXPECT_EQ(typedText(), "Hello, World!");
  // Every press has its release, in order.
  const auto& events = probe->events();
  ASSERT_EQ(events.size(), records);
  for (size_t i = 0, click = 0; click < clicks.size(); ++click) {
    for (const InputRecord& r : clicks[click]) EXPECT_EQ(events[i++].press, !r.isKeyUp()) << "event " << i;
  }
}

TEST_F(X11InputSinkTest, ControlAArrivesAsControlModifiedA) {
  sendAndWait({{keyRecord(VK_CONTROL, false), keyRecord('A', false), keyRecord('A', true), keyRecord(VK_CONTROL, true)}},
              4);
  const auto& events = probe->events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].keysym, XK_Control_L);
  EXPECT_TRUE(events[1].press);
  EXPECT_EQ(events[1].keysym, XK_a);
  EXPECT_TRUE(events[1].state & ControlMask);
  EXPECT_EQ(events[1].text, "\x01");
  EXPECT_FALSE(events[3].press);
}

// The extended flag tells the navigation block, right-hand modifiers and
// keypad Enter from the keypad; keypad virtual keys keep their meaning
// whatever Num Lock says.
TEST_F(X11InputSinkTest, KeypadAndNavigationKeysArriveAsTheirKeysWithAndWithoutNumLock) {
  struct Case {
    uint8_t vk;
    bool extended;
    KeySym expected;
  };
  const Case cases[] = {
      {VK_LEFT, true, XK_Left},        {VK_LEFT, false, XK_KP_Left},     {VK_HOME, true, XK_Home},
      {VK_HOME, false, XK_KP_Home},    {VK_PRIOR, true, XK_Prior},       {VK_NEXT, false, XK_KP_Next},
      {VK_INSERT, true, XK_Insert},    {VK_DELETE, false, XK_KP_Delete}, {VK_DELETE, true, XK_Delete},
      {VK_NUMPAD4, false, XK_KP_4},    {VK_NUMPAD0, false, XK_KP_0},     {VK_DECIMAL, false, XK_KP_Decimal},
      {VK_RETURN, true, XK_KP_Enter},  {VK_RETURN, false, XK_Return},    {VK_DIVIDE, true, XK_KP_Divide},
      {VK_MULTIPLY, false, XK_KP_Multiply}, {VK_CONTROL, true, XK_Control_R}, {VK_CONTROL, false, XK_Control_L},
      {VK_RCONTROL, false, XK_Control_R}, {VK_MENU, false, XK_Alt_L},
  };
  std::vector<KeySym> expected;
  std::vector<InputRecords> clicks;
  for (const Case& c : cases) {
    clicks.push_back(tap(c.vk, c.extended));
    expected.push_back(c.expected);
  }
  for (bool numLock : {false, true}) {
    SCOPED_TRACE(numLock ? "Num Lock on" : "Num Lock off");
    if (numLock) {
      sink->send(tap(VK_NUMLOCK));
      ASSERT_TRUE(eventually([&] { return state->isToggled(LockKey::NumLock); }));
      ASSERT_TRUE(probe->waitForKeyEvents(2, 60s));
      probe->drain(50ms);
      probe->clear();
    }
    sendAndWait(clicks, 2 * clicks.size());
    // Keypad keys may come wrapped in a Shift that sets their level.
    std::vector<KeySym> pressed;
    for (KeySym sym : probe->pressedKeysyms())
      if (sym != XK_Shift_L) pressed.push_back(sym);
    EXPECT_THAT(pressed, ElementsAreArray(expected));
    probe->clear();
  }
}

TEST_F(X11InputSinkTest, UnicodeRecordsTypeTheirCharactersAndTheKeymapIsRestored) {
  // "a!é€ж😀": two characters the layout has (one on the Shift level), three
  // it lacks, and one outside the basic plane as a surrogate pair, each code
  // unit a node of its own (press and release).
  const std::u16string text = u"a!\u00e9\u20ac\u0436\U0001F600";
  InputRecords records;
  for (char16_t unit : text) {
    records.push_back(unitRecord(unit, false));
    records.push_back(unitRecord(unit, true));
  }
  sink->send(records);
  ASSERT_TRUE(probe->waitForKeyEvents(12, 60s));
  probe->drain(50ms);
  std::vector<KeySym> pressed;
  for (KeySym sym : probe->pressedKeysyms())
    if (sym != XK_Shift_L) pressed.push_back(sym);
  EXPECT_THAT(pressed, ElementsAre(XK_a, XK_exclam, XK_eacute, 0x010020ACul, 0x01000436ul, 0x0101F600ul));
  // The remapped keys get their old mapping back by themselves.
  EXPECT_TRUE(eventually([&] { return keymapOf(display) == keymapBefore; }));
}

TEST_F(X11InputSinkTest, ForeignCharactersClickedInQuickSuccessionEachArrive) {
  // One call per character, each needing a key remapped for it.
  const std::u16string text = u"\u00f1\u00fc\u0107\u0161\u03a9\u00df\u0142\u00e5";
  std::vector<InputRecords> clicks;
  std::vector<KeySym> expected;
  for (char16_t unit : text) {
    clicks.push_back({unitRecord(unit, false), unitRecord(unit, true)});
    expected.push_back(unit < 0x100 ? KeySym(unit) : KeySym(0x01000000 | unit));
  }
  sendAndWait(clicks, 2 * clicks.size());
  EXPECT_THAT(probe->pressedKeysyms(), ElementsAreArray(expected));
  EXPECT_TRUE(eventually([&] { return keymapOf(display) == keymapBefore; }));
}

TEST_F(X11InputSinkTest, DestroyingTheSinkRestoresRemappedKeysAtOnce) {
  sink = X11InputSink::open(nullptr, X11InputSink::Options{std::chrono::minutes(10)});
  ASSERT_NE(sink, nullptr);
  sink->send(InputRecords{unitRecord(0x0436, false), unitRecord(0x0436, true)});
  ASSERT_TRUE(probe->waitForKeyEvents(2, 60s));
  EXPECT_EQ(probe->events()[0].keysym, 0x01000436ul);
  EXPECT_NE(keymapOf(display), keymapBefore);
  sink.reset();
  EXPECT_EQ(keymapOf(display), keymapBefore);
  sink = X11InputSink::open(nullptr);
}

TEST_F(X11InputSinkTest, ReleasesWithoutPressesAndLoneSurrogatesAreHarmless) {
  sink->send(InputRecords{keyRecord('Q', true), unitRecord(0x0436, true), unitRecord(0xDE00, false),
                          unitRecord(0xDE00, true), unitRecord(0xD83D, false), keyRecord(0, false),
                          keyRecord(0xFF, false)});
  sendAndWait({tap('B')}, 2);
  EXPECT_THAT(probe->pressedKeysyms(), ElementsAre(XK_b));
  char keys[32];
  XQueryKeymap(display, keys);
  for (char byte : keys) EXPECT_EQ(byte, 0) << "a key was left down";
}

TEST_F(X11InputSinkTest, KeysStillHeldAreReleasedWhenTheSinkGoes) {
  sink->send(InputRecords{keyRecord(VK_SHIFT, false), keyRecord(VK_CONTROL, false, true)});
  ASSERT_TRUE(probe->waitForKeyEvents(2, 60s));
  sink.reset();
  ASSERT_TRUE(probe->waitForKeyEvents(4, 60s));
  EXPECT_FALSE(probe->events()[2].press);
  EXPECT_FALSE(probe->events()[3].press);
  sink = X11InputSink::open(nullptr);
}

TEST(X11InputSink, OpeningAMissingDisplayGivesNoSink) {
  EXPECT_EQ(X11InputSink::open(":4321"), nullptr);
  EXPECT_EQ(X11KeyboardState::open(":4321"), nullptr);
}

TEST_F(X11InputSinkTest, RepeatedPressesArriveAsRepeatsUntilTheRelease) {
  // A repeat batch holds copies of one press; the release comes later. The
  // client sees what X's own key repeat gives: the key up and down again.
  sendAndWait({{keyRecord('R', false), keyRecord('R', false), keyRecord('R', false)}, {keyRecord('R', true)}}, 6);
  const auto& events = probe->events();
  ASSERT_EQ(events.size(), 6u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].press, i % 2 == 0) << i;
    EXPECT_EQ(events[i].keysym, XK_r) << i;
  }
}

// A key left down on the server would repeat on the server's schedule as
// well as the sender's. A press that comes alone goes up again at once,
// and its release record later finds nothing to release; a modifier stays
// down until its release, to act on the keys between.
TEST_F(X11InputSinkTest, OnlyModifiersStayDownBetweenTheirPressAndRelease) {
  ServerKeyRepeatKept kept(display);
  kept.repeatOn(100, 20);
  const auto down = [&](KeySym sym) {
    char keys[32];
    XQueryKeymap(display, keys);
    const KeyCode k = XKeysymToKeycode(display, sym);
    return (keys[k / 8] >> (k % 8)) & 1;
  };
  sink->send(InputRecords{keyRecord('R', false)});
  ASSERT_TRUE(probe->waitForKeyEvents(2, 60s));
  EXPECT_FALSE(down(XK_r));
  // Well past the server's repeat delay nothing more comes.
  EXPECT_TRUE(probe->drain(300ms));
  sink->send(InputRecords{keyRecord(VK_SHIFT, false)});
  sendAndWait({{keyRecord('R', true)}, {keyRecord('R', false), keyRecord('R', true)}}, 5);
  EXPECT_TRUE(down(XK_Shift_L));
  sendAndWait({{keyRecord(VK_SHIFT, true)}}, 6);
  EXPECT_FALSE(down(XK_Shift_L));
  std::vector<std::pair<bool, unsigned long>> events;
  for (const auto& e : probe->events()) events.emplace_back(e.press, e.keysym);
  EXPECT_THAT(events, ElementsAre(std::pair{true, XK_r}, std::pair{false, XK_r}, std::pair{true, XK_Shift_L},
                                  std::pair{true, XK_R}, std::pair{false, XK_R}, std::pair{false, XK_Shift_L}));
}

TEST_F(X11InputSinkTest, LetterKeysALayoutLacksArePressedAtTheirUsPosition) {
  // Give the A key a Cyrillic letter, as a Russian layout does: VK 'A' then
  // presses that key, as it would on such a keyboard.
  KeyCode aKey = XKeysymToKeycode(display, XK_a);
  int per = 0;
  KeySym* original = XGetKeyboardMapping(display, aKey, 1, &per);
  KeySym cyrillic[2] = {XK_Cyrillic_ef, XK_Cyrillic_EF};
  XChangeKeyboardMapping(display, aKey, 2, cyrillic, 1);
  XSync(display, False);
  sendAndWait({tap('A')}, 2);
  XChangeKeyboardMapping(display, aKey, per, original, 1);
  XSync(display, False);
  XFree(original);
  ASSERT_EQ(probe->events().size(), 2u);
  EXPECT_EQ(probe->events()[0].keycode, aKey);
  EXPECT_EQ(probe->events()[0].keysym, XK_Cyrillic_ef);
}

TEST_F(X11InputSinkTest, ScanCodeRecordsPressTheKeyAtThatPosition) {
  InputRecord down;
  down.wScan = 0x1E;  // A
  down.dwFlags = KEYEVENTF_SCANCODE;
  InputRecord up = down;
  up.dwFlags |= KEYEVENTF_KEYUP;
  InputRecord rightCtrl;
  rightCtrl.wScan = 0x1D;
  rightCtrl.dwFlags = KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY;
  InputRecord rightCtrlUp = rightCtrl;
  rightCtrlUp.dwFlags |= KEYEVENTF_KEYUP;
  sendAndWait({{down, up, rightCtrl, rightCtrlUp}}, 4);
  EXPECT_THAT(probe->pressedKeysyms(), ElementsAre(XK_a, XK_Control_R));
}

TEST_F(X11InputSinkTest, LockKeysToggledThroughTheSinkReadBackThroughGetKeyState) {
  // The usual keymaps leave the Scroll Lock key without a lock of its own;
  // its indicator is read below.
  for (uint8_t vk : {VK_CAPITAL, VK_NUMLOCK}) {
    SCOPED_TRACE(int(vk));
    EXPECT_EQ(state->getKeyState(vk), 0);
    sink->send(tap(vk));
    ASSERT_TRUE(eventually([&] { return state->getKeyState(vk) == 1; }));
    for (uint8_t other : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL})
      if (other != vk) EXPECT_EQ(state->getKeyState(other), 0) << int(other);
    if (vk == VK_CAPITAL) {
      sendAndWait({tap('A')}, 4);
      EXPECT_EQ(typedText(), "A");
    }
    sink->send(tap(vk));
    EXPECT_TRUE(eventually([&] { return state->getKeyState(vk) == 0; }));
  }
}

TEST_F(X11InputSinkTest, ScrollLockReadsTheIndicatorOfThatName) {
  Atom name = XInternAtom(display, "Scroll Lock", False);
  if (!XkbSetNamedIndicator(display, name, True, True, False, nullptr)) GTEST_SKIP() << "no Scroll Lock indicator";
  XSync(display, False);
  EXPECT_TRUE(eventually([&] { return state->getKeyState(VK_SCROLL) == 1; }));
  EXPECT_EQ(state->getKeyState(VK_CAPITAL), 0);
  EXPECT_EQ(state->getKeyState(VK_NUMLOCK), 0);
  XkbSetNamedIndicator(display, name, True, False, False, nullptr);
  XSync(display, False);
  EXPECT_TRUE(eventually([&] { return state->getKeyState(VK_SCROLL) == 0; }));
}

}  // namespace

// A virtual key types what it stands for under the layout in use, reaching
// the level the layout needs; a latched Shift still applies as on the
// physical keyboard. A punctuation key types what the layout puts at its
// US place, with the latched Shift too. The fixture checks that the
// keyboard map is as before.
TEST_F(X11InputSinkTest, VirtualKeysTypeTheirCharacterUnderOtherLayouts) {
  struct Case {
    const char* layout;
    std::vector<InputRecords> clicks;
    std::vector<unsigned long> typed;
  } cases[] = {
      {"us",
       {tap(VK_OEM_4), shifted(VK_OEM_4), tap(VK_OEM_1), shifted('2'), tap(VK_OEM_102)},
       {XK_bracketleft, XK_braceleft, XK_semicolon, XK_at, XK_less}},
      // The keys at the US places of [ ; / = give u umlaut, o umlaut, minus
      // and a dead acute; Shift+2 gives a double quote, Z and Y swap places.
      {"de",
       {tap(VK_OEM_4), shifted(VK_OEM_4), tap(VK_OEM_1), tap(VK_OEM_2), tap(VK_OEM_PLUS), shifted('2'), tap('Z'),
        tap(VK_OEM_PERIOD)},
       {XK_udiaeresis, XK_Udiaeresis, XK_odiaeresis, XK_minus, XK_dead_acute, XK_quotedbl, XK_z, XK_period}},
      // Digits need Shift; Shift+2 still gives 2; the US places of ; and ,
      // hold m and ;.
      {"fr",
       {tap('1'), shifted('2'), tap('A'), tap(VK_OEM_1), tap(VK_OEM_COMMA)},
       {XK_1, XK_2, XK_a, XK_m, XK_semicolon}},
  };
  {
    SavedLayout layout;
    ASSERT_TRUE(layout.saved()) << "setxkbmap cannot read the layout";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.layout);
      ASSERT_TRUE(SavedLayout::run(std::string("setxkbmap -layout ") + c.layout));
      probe->drain(50ms);
      probe->clear();
      for (const auto& click : c.clicks) sink->send(click);
      EXPECT_TRUE(eventually([&] {
        probe->drain(5ms);
        return typedKeysyms().size() >= c.typed.size();
      }));
      EXPECT_THAT(typedKeysyms(), ElementsAreArray(c.typed));
    }
  }
  // The sink sees the layout change back before the fixture compares maps.
  sink->send(tap(VK_SHIFT));
  probe->drain(50ms);
}

// Recording reads a key the way sending chose it: the key each virtual key
// pressed reads back as that virtual key, whatever the layout types there.
TEST_F(X11InputSinkTest, RecordingReadsBackTheVirtualKeyThatPressedEachKey) {
  const uint16_t virtualKeys[] = {VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2,
                                  VK_OEM_3, VK_OEM_4,    VK_OEM_5,     VK_OEM_6,     VK_OEM_7,      VK_OEM_102,
                                  'A',      'Y',         'Z',          '2'};
  {
    SavedLayout layout;
    ASSERT_TRUE(layout.saved()) << "setxkbmap cannot read the layout";
    for (const char* name : {"us", "de"}) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(SavedLayout::run(std::string("setxkbmap -layout ") + name));
      for (uint16_t vk : virtualKeys) {
        probe->drain(5ms);
        probe->clear();
        sendAndWait({tap(vk)}, 2);
        const ProbeKeyEvent& press = probe->events()[0];
        const VirtualKeyOfKeysym back = virtualKeyOfKey(xkbKeyNameOf(display, press.keycode), press.keysym);
        EXPECT_TRUE(back.found && back.virtualKey == vk) << std::hex << vk << " read back as " << int(back.virtualKey);
      }
    }
  }
  sink->send(tap(VK_SHIFT));
  probe->drain(50ms);
}

// A layout with no key at a punctuation key's US place: the key types its
// US character as any character the layout lacks.
TEST_F(X11InputSinkTest, APunctuationKeyWithoutItsPlaceTypesItsUsCharacter) {
  const KeyCode bracketKey = XKeysymToKeycode(display, XK_bracketleft);
  int per = 0;
  KeySym* original = XGetKeyboardMapping(display, bracketKey, 1, &per);
  std::vector<KeySym> none(size_t(per), NoSymbol);
  XChangeKeyboardMapping(display, bracketKey, per, none.data(), 1);
  XSync(display, False);
  sendAndWait({tap(VK_OEM_4)}, 2);
  XChangeKeyboardMapping(display, bracketKey, per, original, 1);
  XSync(display, False);
  XFree(original);
  EXPECT_THAT(probe->pressedKeysyms(), ElementsAre(XK_bracketleft));
  EXPECT_NE(probe->events()[0].keycode, bracketKey);
}
