#pragma once
// A snapshot of the server's XKB keyboard map, indexed for the lookups that
// turn keysyms into keys: which key and shift level produce a keysym in a
// group, which level a key gives under given modifiers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace clavo::x11 {

class KeyboardMap {
 public:
  struct KeyLevel {
    KeyCode keycode = 0;
    int level = 0;
  };

  // Loads the map; `excluded` keycodes are left out of keysym lookups (the
  // spare keys the sink remaps for characters).
  KeyboardMap(Display* display, const std::set<KeyCode>& excluded);
  ~KeyboardMap();
  KeyboardMap(const KeyboardMap&) = delete;
  KeyboardMap& operator=(const KeyboardMap&) = delete;

  bool valid() const { return desc_ != nullptr; }

  // The key producing `keysym` in `group`, preferring the lowest level.
  std::optional<KeyLevel> find(KeySym keysym, int group) const;

  // The key with this XKB name ("AC01"), 0 when there is none, it is empty
  // or it is one of the excluded keys.
  KeyCode keycodeByName(std::string_view name) const;

  // The level a key gives in `group` with the modifier state `mods`.
  int levelFor(KeyCode keycode, int group, unsigned mods) const;

  // The real modifiers a key sets (its modifier map), and whether it toggles
  // a lock (Caps Lock, Num Lock, Shift Lock) rather than holding it.
  unsigned modifiersOf(KeyCode keycode) const;
  bool isLockKey(KeyCode keycode) const;

  // Keycodes with no symbols at all: candidates for remapping.
  std::vector<KeyCode> emptyKeycodes() const;

 private:
  int groupOfKey(KeyCode keycode, int group) const;

  XkbDescPtr desc_ = nullptr;
  std::set<KeyCode> excluded_;
  std::array<std::unordered_map<KeySym, KeyLevel>, XkbNumKbdGroups> byGroup_;
};

}  // namespace clavo::x11
