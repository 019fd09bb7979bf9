/*
 * Reads the server's keymap and pointer mask into a snapshot of what is held down, turns a
 * snapshot into text, and releases each item in it through XTest. After releasing, the code waits
 * until a fresh snapshot shows nothing down. Fixture set-up and tear-down both go through that
 * release, and tear-down first gives queued releases time to arrive.
 */
#include "HeldInput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace clavo::x11::testing {

namespace {

struct Held {
  std::vector<KeyCode> keys;
  std::vector<unsigned> buttons;
};

Held held(Display* display) {
  Held h;
  char keymap[32] = {};
  XQueryKeymap(display, keymap);
  // The keymap has one bit per keycode, low bit first: keycode 38 is bit 6 of byte 4.
  for (int keycode = 0; keycode < 256; ++keycode)
    if (keymap[keycode / 8] & (1 << (keycode % 8))) h.keys.push_back(KeyCode(keycode));
  Window root, child;
  int rootX, rootY, x, y;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  // Button1Mask to Button5Mask are consecutive bits, so button n is Button1Mask shifted by n - 1,
  // and buttons above 5 do not show in the mask.
  for (unsigned button = 1; button <= 5; ++button)
    if (mask & (Button1Mask << (button - 1))) h.buttons.push_back(button);
  return h;
}

std::string describe(Display* display, const Held& h) {
  std::string text;
  const auto add = [&text](const std::string& item) { text += (text.empty() ? "" : ", ") + item; };
  for (KeyCode keycode : h.keys) {
    // The name comes from group 0, level 0, and a keycode with no named keysym is shown as "key".
    const char* name = XKeysymToString(XkbKeycodeToKeysym(display, keycode, 0, 0));
    add(std::string(name ? name : "key") + " (keycode " + std::to_string(keycode) + ")");
  }
  for (unsigned button : h.buttons) add("button " + std::to_string(button));
  return text;
}

}  // namespace

std::string heldInput(Display* display) { return describe(display, held(display)); }

std::string releaseHeldInput(Display* display) {
  const Held h = held(display);
  for (KeyCode keycode : h.keys) XTestFakeKeyEvent(display, keycode, False, CurrentTime);
  for (unsigned button : h.buttons) XTestFakeButtonEvent(display, button, False, CurrentTime);
  XSync(display, False);
  // The server queues faked events and handles them after the request: the
  // releases are waited for.
  const std::string released = describe(display, h);
  if (!eventually([&] { return heldInput(display).empty(); }))
    ADD_FAILURE() << "still down on the X server after releasing it: " << heldInput(display);
  return released;
}

void releaseInputLeftBefore(Display* display) {
  if (const std::string left = releaseHeldInput(display); !left.empty())
    std::printf("released what an earlier test left down on the X server: %s\n", left.c_str());
}

void expectNothingLeftDown(Display* display, std::chrono::milliseconds settle) {
  // The last releases the test or its program faked may still be queued on
  // the server.
  eventually([&] { return heldInput(display).empty(); }, settle);
  if (const std::string left = releaseHeldInput(display); !left.empty())
    ADD_FAILURE() << "the test left down on the X server: " << left;
}

}  // namespace clavo::x11::testing
