#pragma once
// The left, middle and right pointer buttons pressed and released on one
// window, read from the X events a toolkit hands over: core button events
// and the button events of the X input extension (version 2). A toolkit may
// hand clicks that arrive within a few milliseconds of each other the
// position of the last one; a window that must see each click where it
// happened reads the events here.
#include <cstdint>
#include <deque>
#include <variant>

struct xcb_connection_t;

namespace clavo::x11 {

enum class PointerButton : uint8_t { Left = 1, Middle = 2, Right = 3 };

struct ButtonModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  friend bool operator==(const ButtonModifiers&, const ButtonModifiers&) = default;
};

struct ButtonChange {
  bool pressed = false;
  PointerButton button = PointerButton::Left;
  // On the root window, in the X server's pixels: the pointer's place on
  // the screen at the event, wherever the window was then.
  int x = 0, y = 0;
  ButtonModifiers modifiers;
  uint32_t time = 0;  // the server's time of the event
  friend bool operator==(const ButtonChange&, const ButtonChange&) = default;
};

// Each button event of the input extension arrives twice: from the
// physical device and from the master pointer it moves. The first copy
// counts; its twin is read as this and must reach no one.
struct TwinCopy {
  friend bool operator==(const TwinCopy&, const TwinCopy&) = default;
};

// Any other event (another window, the wheel, other buttons, no button
// event at all): the toolkit's own.
struct OtherEvent {
  friend bool operator==(const OtherEvent&, const OtherEvent&) = default;
};

using ButtonEventReading = std::variant<OtherEvent, TwinCopy, ButtonChange>;

class PointerButtons {
 public:
  // Asks the server about the input extension without waiting: the answer
  // is taken when the first extension event comes.
  void ask(xcb_connection_t* connection);
  // Takes the extension's major opcode as known (0: none), without asking.
  void setInputOpcode(uint8_t opcode);
  // Drops a question still unanswered; before the connection closes.
  void cancel(xcb_connection_t* connection);

  // What an X event (an xcb_generic_event_t) is to the buttons of `window`.
  // `connection`: the one asked (for the answer); may be null once answered.
  ButtonEventReading read(xcb_connection_t* connection, const void* event, uint32_t window);

  // Whether a button event read as a ButtonChange or a TwinCopy is the copy
  // the toolkit may see as well: a core event or the master pointer's copy.
  // Seeing it, the toolkit knows the button is down and hands the window
  // the pointer's moves while it is held; the physical device's copy would
  // be a second press and must reach no one.
  static bool isToolkitsCopy(const void* event);

 private:
  uint8_t inputOpcode(xcb_connection_t* connection);
  ButtonEventReading readExtensionEvent(const void* event, uint32_t window);

  bool asked_ = false;
  unsigned query_ = 0;  // the question's sequence number while asked
  uint8_t opcode_ = 0;
  // Extension events handled whose twin from the other device is still to
  // come.
  struct TwinKey {
    uint16_t type;
    uint32_t button, time;
    uint16_t source;
    friend bool operator==(const TwinKey&, const TwinKey&) = default;
  };
  struct PendingTwin {
    TwinKey key;
    bool fromMaster;
  };
  std::deque<PendingTwin> pendingTwins_;
};

}  // namespace clavo::x11
