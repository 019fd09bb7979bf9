#pragma once
// What a window asks of the window manager over its X connection, through
// the extended window manager hints: its own states, and the desktop's
// active window.
#include <array>
#include <cstdint>

struct xcb_connection_t;

namespace clavo::x11 {

class WindowManagerHints {
 public:
  // Asks for the names of the window states without waiting: their answers
  // are taken when the states are first set.
  void ask(xcb_connection_t* connection);
  // Drops questions still unanswered; before the connection closes.
  void cancel(xcb_connection_t* connection);

  // Marks `window`: no task-bar or pager entry, above other windows. An
  // unmapped window gets the property the window manager reads on mapping;
  // a mapped one asks the window manager.
  void keepAboveWithoutTaskbar(xcb_connection_t* connection, uint32_t window, bool mapped);

  // A window manager that starts while a window is being mapped can give up
  // managing it and leave it unmapped, though its program never hid it.
  // Whether `event` (an xcb_generic_event_t) may have done that to
  // `window`: the window's unmapping, or a window manager announcing itself
  // on the screen.
  bool mayHaveLeftUnmapped(xcb_connection_t* connection, const void* event, uint32_t window);
  // Maps `window` again when it is unmapped and no window manager keeps it
  // iconified; whether it did.
  bool mapAgainWhenLeftUnmapped(xcb_connection_t* connection, uint32_t window);

  // The desktop's active window; 0: none.
  uint32_t activeWindow(xcb_connection_t* connection);
  // Gives the activation to `window`, on behalf of the user like a pager.
  void activate(xcb_connection_t* connection, uint32_t window);

 private:
  uint32_t activeWindowAtom(xcb_connection_t* connection);
  void takeMappingAtoms(xcb_connection_t* connection);

  // _NET_WM_STATE and the three states, asked for together.
  std::array<unsigned, 4> stateQuery_{};  // the questions' sequence numbers
  bool stateAsked_ = false;
  std::array<uint32_t, 4> stateAtoms_{};
  bool stateKnown_ = false;
  // _NET_SUPPORTING_WM_CHECK and WM_STATE, asked for with the states.
  std::array<unsigned, 2> mappingQuery_{};
  bool mappingAsked_ = false;
  std::array<uint32_t, 2> mappingAtoms_{};
  // _NET_ACTIVE_WINDOW, interned on first use and kept: the foreground
  // poll asks for it every tick.
  uint32_t activeWindowAtom_ = 0;
};

}  // namespace clavo::x11
