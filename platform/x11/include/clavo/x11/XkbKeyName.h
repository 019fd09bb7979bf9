#pragma once
// The XKB name of a key ("AD11"), the name of its place on the keyboard
// whatever the layout puts there.
#include <string>

typedef struct _XDisplay Display;

namespace clavo::x11 {

// Empty when the server does not name the key.
std::string xkbKeyNameOf(Display* display, unsigned keycode);

}  // namespace clavo::x11
