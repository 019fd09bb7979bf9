#include "clavo/x11/X11InputSink.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <map>
#include <optional>
#include <set>

#include "KeyboardMap.h"
#include "SpareKeys.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/ScanCodes.h"
#include "clavo/x11/VirtualKeySyms.h"

namespace clavo::x11 {

struct X11InputSink::Impl {
  Display* display = nullptr;
  int xkbEventBase = 0;
  std::unique_ptr<SpareKeys> spares;
  std::unique_ptr<KeyboardMap> keymap;
  bool keymapStale = true;

  // The key each press went to, kept across calls, so that its release
  // finds it even when the map or the modifiers changed in between. Keyed by
  // source: the code unit of a Unicode record, 0x10000 + virtual key
  // (+ 0x100 when extended) of a key record.
  std::map<uint32_t, KeyCode> pressedBy;
  std::set<KeyCode> keysDown;
  // Sources whose press went up again at once (see letGoOfRepeatableKeys):
  // their release record has nothing left to release.
  std::set<uint32_t> releasedEarly;

  // State while one call is sent.
  int group = 0;
  unsigned mods = 0;
  uint16_t pendingHigh = 0;

  ~Impl() {
    // Keys still held (a latched Shift when the program ends) would stay
    // down for the user's own keyboard.
    if (display) {
      for (KeyCode keycode : keysDown) XTestFakeKeyEvent(display, keycode, False, CurrentTime);
      XFlush(display);
    }
    keymap.reset();
    spares.reset();  // gives lent keys back through `display`
    if (display) XCloseDisplay(display);
  }

  void noteMapChanges() {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MappingNotify) keymapStale = true;
      if (event.type == xkbEventBase) {
        int kind = reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type;
        if (kind == XkbMapNotify || kind == XkbNewKeyboardNotify) keymapStale = true;
      }
    }
    if (keymapStale || !keymap) {
      keymap = std::make_unique<KeyboardMap>(display, spares ? spares->keycodes() : std::set<KeyCode>{});
      keymapStale = false;
    }
  }

  void fake(KeyCode keycode, bool press) {
    XTestFakeKeyEvent(display, keycode, press ? True : False, CurrentTime);
    if (press)
      keysDown.insert(keycode);
    else
      keysDown.erase(keycode);
    unsigned keyMods = keymap->modifiersOf(keycode);
    if (!keyMods) return;
    if (keymap->isLockKey(keycode)) {
      if (press) mods ^= keyMods;
    } else if (press) {
      mods |= keyMods;
    } else {
      mods &= ~keyMods;
    }
  }

  // Presses a key so that it gives `keysym`, which it has at `level`: as it
  // is when the modifiers in force give that level, inside a Shift press or
  // release when Shift alone makes the difference, else through a spare key
  // mapped to the keysym.
  void pressExactly(uint32_t source, KeySym keysym, std::optional<KeyboardMap::KeyLevel> key) {
    if (key && keymap->levelFor(key->keycode, group, mods) == key->level) {
      press(source, key->keycode);
      return;
    }
    if (key && keymap->levelFor(key->keycode, group, mods ^ ShiftMask) == key->level) {
      if (mods & ShiftMask) {
        // Shift is held by the records of this sink: let go of it for the
        // moment. A Shift the user holds is not ours to release.
        std::vector<KeyCode> shiftKeys;
        for (KeyCode k : keysDown)
          if (keymap->modifiersOf(k) & ShiftMask) shiftKeys.push_back(k);
        if (!shiftKeys.empty()) {
          for (KeyCode k : shiftKeys) fake(k, false);
          press(source, key->keycode);
          for (KeyCode k : shiftKeys) fake(k, true);
          return;
        }
      } else if (auto shift = keymap->find(XK_Shift_L, group); shift || (shift = keymap->find(XK_Shift_R, group))) {
        fake(shift->keycode, true);
        press(source, key->keycode);
        fake(shift->keycode, false);
        return;
      }
    }
    if (KeyCode spare = spares ? spares->lend(keysym) : 0) press(source, spare);
  }

  void press(uint32_t source, KeyCode keycode) {
    // A press of a key that is down is a repeat. The server ignores a second
    // press, so the key goes up and down again, as X's own key repeat sends
    // it. A press of the same source that went to another key lets that one
    // go, so no key is left down.
    if (auto it = pressedBy.find(source); it != pressedBy.end()) fake(it->second, false);
    else if (keysDown.count(keycode)) fake(keycode, false);
    fake(keycode, true);
    pressedBy[source] = keycode;
  }

  // Releases the key the source's press went to; false when it has none.
  bool release(uint32_t source) {
    if (releasedEarly.erase(source)) return true;
    auto it = pressedBy.find(source);
    if (it == pressedBy.end()) return false;
    fake(it->second, false);
    pressedBy.erase(it);
    return true;
  }

  // A virtual key types what it stands for under the current layout. When
  // its character sits on the base level of a key, the key is pressed as it
  // is and the modifiers of the click choose the level (Shift+2 gives what
  // Shift+2 gives in the layout). When the layout has it only on a higher
  // level (";" is Shift+comma under "de", "1" is Shift+& under "fr"), that
  // level is reached exactly. Keypad virtual keys name the digit or the
  // navigation meaning of their key whatever Num Lock says.
  static bool typedExactly(KeySym sym, const KeyboardMap::KeyLevel& key) {
    return isKeypadKeysym(sym) || key.level > 0;
  }

  // The key a punctuation virtual key presses whatever the layout puts
  // there: the one at its US place; 0 for other virtual keys and where the
  // layout has no key at that place (its keysym is typed then).
  KeyCode placeOf(const VirtualKeySyms& syms) const {
    return syms.byPlace && syms.keyName ? keymap->keycodeByName(syms.keyName) : 0;
  }

  void sendVirtualKey(uint8_t virtualKey, bool extended, bool down, bool byPosition) {
    uint32_t source = 0x10000 | virtualKey | (extended ? 0x100 : 0);
    if (!down && release(source)) return;
    VirtualKeySyms syms = keysymsOfVirtualKey(virtualKey, extended);
    if (KeyCode keycode = placeOf(syms)) {
      // The layout's own character at the US place, at the level the
      // modifiers of the click choose.
      if (down)
        press(source, keycode);
      else
        fake(keycode, false);
      return;
    }
    for (KeySym sym : {syms.keysym, syms.fallback}) {
      if (sym == 0) continue;
      auto key = keymap->find(sym, group);
      if (!key) continue;
      if (!down) {
        fake(key->keycode, false);  // a release without a press: harmless
      } else if (typedExactly(sym, *key) && !byPosition) {
        pressExactly(source, sym, key);
      } else {
        // Other keys leave the level to the modifiers of the click.
        press(source, key->keycode);
      }
      return;
    }
    if (syms.keyName) {
      if (KeyCode keycode = keymap->keycodeByName(syms.keyName)) {
        if (down)
          press(source, keycode);
        else
          fake(keycode, false);
        return;
      }
    }
    // A key the layout lacks altogether (a media key, F13 and up) still
    // arrives with its keysym through a spare key.
    if (down && syms.keysym) pressExactly(source, syms.keysym, std::nullopt);
  }

  void pressCharacter(uint32_t codePoint, uint16_t unit) {
    KeySym sym = keysymOfCodePoint(codePoint);
    if (sym != 0) pressExactly(unit, sym, keymap->find(sym, group));
  }

  void sendUnit(uint16_t unit, bool press) {
    if (isHighSurrogate(unit)) {
      // The character is typed when its low half arrives; the high half's
      // own release has nothing to release.
      if (press) pendingHigh = unit;
      return;
    }
    if (isLowSurrogate(unit)) {
      if (!press) {
        release(unit);
      } else if (pendingHigh) {
        uint32_t codePoint = combineSurrogates(pendingHigh, unit);
        pendingHigh = 0;
        pressCharacter(codePoint, unit);
      }
      return;  // a low half without its high half is no character
    }
    pendingHigh = 0;
    if (press)
      pressCharacter(unit, unit);
    else
      release(unit);
  }

  // Whether a keysym can only be typed through a spare key: no key of the
  // group has it, or it sits on a level the modifiers in force and Shift
  // cannot reach.
  bool needsSpare(KeySym keysym) const {
    auto key = keymap->find(keysym, group);
    return !key || (keymap->levelFor(key->keycode, group, mods) != key->level &&
                    keymap->levelFor(key->keycode, group, mods ^ ShiftMask) != key->level);
  }

  // The keysym a press record will need a spare key for, or 0.
  KeySym spareNeededBy(const InputRecord& record, uint16_t& high) const {
    if (record.type != INPUT_KEYBOARD || record.isKeyUp()) return 0;
    if (record.isUnicode()) {
      uint16_t unit = record.wScan;
      uint32_t codePoint = unit;
      if (isHighSurrogate(unit)) {
        high = unit;
        return 0;
      }
      if (isLowSurrogate(unit)) {
        if (!high) return 0;
        codePoint = combineSurrogates(high, unit);
      }
      high = 0;
      KeySym sym = keysymOfCodePoint(codePoint);
      return sym && needsSpare(sym) ? sym : 0;
    }
    if ((record.dwFlags & KEYEVENTF_SCANCODE) || record.wVk == 0 || record.wVk > 255) return 0;
    VirtualKeySyms syms = keysymsOfVirtualKey(static_cast<uint8_t>(record.wVk), record.isExtended());
    if (placeOf(syms)) return 0;
    for (KeySym sym : {syms.keysym, syms.fallback}) {
      if (!sym) continue;
      if (auto key = keymap->find(sym, group)) return typedExactly(sym, *key) && needsSpare(sym) ? sym : 0;
    }
    if (syms.keyName && keymap->keycodeByName(syms.keyName)) return 0;
    return syms.keysym;
  }

  // Clients look a key event up with the map as they last fetched it, and
  // Xlib loses map changes that arrive while it is fetching. So all spare
  // keys of a call are mapped before its first key event: the client has
  // seen every change before it looks up any key of the call.
  void lendSparesAhead(std::span<const InputRecord> records) {
    if (!spares) return;
    uint16_t high = 0;
    for (const InputRecord& record : records)
      if (KeySym sym = spareNeededBy(record, high)) spares->lend(sym);
  }

  // A key left down on the server repeats on the server's own schedule,
  // besides the repeats the records send, and the user's setting for
  // repeating does not stop it. So a press of any key but a modifier goes
  // up again at the end of its call: a held key's repeats arrive as the
  // records send them, each as its own press and release, as X's own key
  // repeat sends them. Modifiers stay down until their release, to act on
  // the keys pressed meanwhile.
  void letGoOfRepeatableKeys() {
    for (auto it = pressedBy.begin(); it != pressedBy.end();) {
      if (keymap->modifiersOf(it->second)) {
        ++it;
        continue;
      }
      fake(it->second, false);
      releasedEarly.insert(it->first);
      it = pressedBy.erase(it);
    }
  }

  void send(std::span<const InputRecord> records) {
    noteMapChanges();
    if (!keymap->valid()) return;
    if (spares) spares->restoreExpired();
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return;
    group = state.group;
    mods = state.mods;
    pendingHigh = 0;
    lendSparesAhead(records);
    for (const InputRecord& record : records) {
      if (record.type != INPUT_KEYBOARD) continue;
      bool press = !record.isKeyUp();
      if (record.isUnicode()) {
        sendUnit(record.wScan, press);
      } else if (record.dwFlags & KEYEVENTF_SCANCODE) {
        if (uint8_t vk = virtualKeyOfScanCode(record.wScan, record.isExtended()))
          sendVirtualKey(vk, record.isExtended(), press, true);
      } else if (record.wVk != 0 && record.wVk < 256) {
        sendVirtualKey(static_cast<uint8_t>(record.wVk), record.isExtended(), press, false);
      }
    }
    letGoOfRepeatableKeys();
    XFlush(display);
  }
};

std::unique_ptr<X11InputSink> X11InputSink::open(const char* displayName) { return open(displayName, Options{}); }

std::unique_ptr<X11InputSink> X11InputSink::open(const char* displayName, Options options) {
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(displayName);
  if (!impl->display) return nullptr;
  int event, error, major = 2, minor = 2;
  if (!XTestQueryExtension(impl->display, &event, &error, &major, &minor)) return nullptr;
  int opcode, xkbError, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
  if (!XkbQueryExtension(impl->display, &opcode, &impl->xkbEventBase, &xkbError, &xkbMajor, &xkbMinor))
    return nullptr;
  XkbSelectEvents(impl->display, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                  XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
  // Keep typing while another client grabs the server.
  XTestGrabControl(impl->display, True);
  KeyboardMap initial(impl->display, {});
  if (!initial.valid()) return nullptr;
  impl->spares = std::make_unique<SpareKeys>(impl->display, DisplayString(impl->display), initial.emptyKeycodes(),
                                             options.spareKeyHold);
  return std::unique_ptr<X11InputSink>(new X11InputSink(std::move(impl)));
}

X11InputSink::X11InputSink(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11InputSink::~X11InputSink() = default;

void X11InputSink::send(std::span<const InputRecord> records) {
  if (!records.empty()) impl_->send(records);
}

}  // namespace clavo::x11
