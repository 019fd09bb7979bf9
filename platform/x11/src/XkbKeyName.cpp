#include "clavo/x11/XkbKeyName.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstring>

namespace clavo::x11 {

std::string xkbKeyNameOf(Display* display, unsigned keycode) {
  if (!display) return {};
  // The map's header gives the range of keycodes the names are read for.
  XkbDescPtr desc = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!desc) return {};
  std::string name;
  // The names are read at each call: a new keymap may name its keys anew.
  if (XkbGetNames(display, XkbKeyNamesMask, desc) == Success && desc->names && desc->names->keys &&
      keycode >= desc->min_key_code && keycode <= desc->max_key_code) {
    const char* keyName = desc->names->keys[keycode].name;
    name.assign(keyName, strnlen(keyName, XkbKeyNameLength));
  }
  XkbFreeKeyboard(desc, 0, True);
  return name;
}

}  // namespace clavo::x11
