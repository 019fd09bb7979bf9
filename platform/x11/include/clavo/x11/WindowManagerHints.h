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

  // The desktop's active window; 0: none.
  uint32_t activeWindow(xcb_connection_t* connection);
  // Gives the activation to `window`, on behalf of the user like a pager.
  void activate(xcb_connection_t* connection, uint32_t window);

 private:
  uint32_t activeWindowAtom(xcb_connection_t* connection);

  // _NET_WM_STATE and the three states, asked for together.
  std::array<unsigned, 4> stateQuery_{};  // the questions' sequence numbers
  bool stateAsked_ = false;
  std::array<uint32_t, 4> stateAtoms_{};
  bool stateKnown_ = false;
  // _NET_ACTIVE_WINDOW, interned on first use and kept: the foreground
  // poll asks for it every tick.
  uint32_t activeWindowAtom_ = 0;
};

}  // namespace clavo::x11
