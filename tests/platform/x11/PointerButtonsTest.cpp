// Pointer buttons read from X events built in memory: core and input
// extension events for the window and for others, the twin copies of the
// extension's events, and what stays the toolkit's.
#include "clavo/x11/PointerButtons.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace clavo::x11 {
namespace {

constexpr uint32_t kWindow = 0x400001;
constexpr uint8_t kOpcode = 131;

// The window lies at (kWindowX, kWindowY) on the screen; x and y are the
// pointer's place on the screen, which the events carry besides their place
// in the window.
constexpr int kWindowX = 300, kWindowY = 200;

xcb_button_press_event_t coreEvent(bool press, uint32_t window, uint8_t button, int16_t x, int16_t y, uint16_t state) {
  xcb_button_press_event_t e{};
  e.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
  e.event = window;
  e.detail = button;
  e.root_x = x;
  e.root_y = y;
  e.event_x = int16_t(x - kWindowX);
  e.event_y = int16_t(y - kWindowY);
  e.state = state;
  return e;
}

// An input extension button event; `device` == `source`: from the physical
// device, else from the master pointer.
xcb_input_button_press_event_t extensionEvent(bool press, uint32_t button, uint32_t time, uint16_t device,
                                              uint16_t source, double x = 10, double y = 20) {
  xcb_input_button_press_event_t e{};
  e.response_type = XCB_GE_GENERIC;
  e.extension = kOpcode;
  e.event_type = press ? XCB_INPUT_BUTTON_PRESS : XCB_INPUT_BUTTON_RELEASE;
  e.detail = button;
  e.time = time;
  e.deviceid = device;
  e.sourceid = source;
  e.event = kWindow;
  e.root_x = int32_t(x * 65536);
  e.root_y = int32_t(y * 65536);
  e.event_x = int32_t((x - kWindowX) * 65536);
  e.event_y = int32_t((y - kWindowY) * 65536);
  return e;
}

class PointerButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override { buttons.setInputOpcode(kOpcode); }
  template <class E>
  ButtonEventReading read(const E& event) {
    return buttons.read(nullptr, &event, kWindow);
  }
  PointerButtons buttons;
};

TEST_F(PointerButtonsTest, CoreEventsOfTheWindowsThreeButtons) {
  EXPECT_EQ(read(coreEvent(true, kWindow, 1, 5, 6, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_1)),
            ButtonEventReading(ButtonChange{true, PointerButton::Left, 5, 6, {true, false, true}}));
  EXPECT_EQ(read(coreEvent(false, kWindow, 3, -2, 7, XCB_MOD_MASK_CONTROL)),
            ButtonEventReading(ButtonChange{false, PointerButton::Right, -2, 7, {false, true, false}}));
  // Another window, the wheel and the extra buttons stay the toolkit's.
  for (const auto& e : {coreEvent(true, kWindow + 1, 1, 0, 0, 0), coreEvent(true, kWindow, 4, 0, 0, 0),
                        coreEvent(true, kWindow, 8, 0, 0, 0), coreEvent(true, kWindow, 0, 0, 0, 0)})
    EXPECT_TRUE(std::holds_alternative<OtherEvent>(read(e)));
  xcb_generic_event_t motion{};
  motion.response_type = XCB_MOTION_NOTIFY;
  EXPECT_TRUE(std::holds_alternative<OtherEvent>(read(motion)));
}

TEST_F(PointerButtonsTest, ExtensionEventsCountOnceWhicheverDeviceComesFirst) {
  // Physical device first: the master's copy, with its later position, is
  // the twin.
  EXPECT_EQ(read(extensionEvent(true, 2, 100, 9, 9, 10.75, 20.25)),
            ButtonEventReading(ButtonChange{true, PointerButton::Middle, 10, 20, {}, 100}));
  EXPECT_TRUE(std::holds_alternative<TwinCopy>(read(extensionEvent(true, 2, 100, 2, 9, 40, 40))));
  // Master first: the physical device's copy is the twin.
  EXPECT_EQ(read(extensionEvent(false, 2, 101, 2, 9, -0.5, 3)),
            ButtonEventReading(ButtonChange{false, PointerButton::Middle, -1, 3, {}, 101}));
  EXPECT_TRUE(std::holds_alternative<TwinCopy>(read(extensionEvent(false, 2, 101, 9, 9))));
  // A second event from the same device is no twin, nor is one at another
  // time or of another button.
  EXPECT_TRUE(std::holds_alternative<ButtonChange>(read(extensionEvent(true, 1, 200, 9, 9))));
  EXPECT_TRUE(std::holds_alternative<ButtonChange>(read(extensionEvent(true, 1, 200, 9, 9))));
  EXPECT_TRUE(std::holds_alternative<ButtonChange>(read(extensionEvent(true, 1, 201, 2, 9))));
  EXPECT_TRUE(std::holds_alternative<ButtonChange>(read(extensionEvent(true, 3, 200, 2, 9))));
}

TEST_F(PointerButtonsTest, TheToolkitSeesTheMastersAndTheCoreCopies) {
  // Whichever copy was read first: the toolkit keeps track of the buttons
  // held through the master's copy alone.
  const auto fromMaster = extensionEvent(true, 1, 300, 2, 9);
  const auto fromDevice = extensionEvent(true, 1, 300, 9, 9);
  EXPECT_TRUE(PointerButtons::isToolkitsCopy(&fromMaster));
  EXPECT_FALSE(PointerButtons::isToolkitsCopy(&fromDevice));
  const auto core = coreEvent(true, kWindow, 1, 0, 0, 0);
  EXPECT_TRUE(PointerButtons::isToolkitsCopy(&core));
}

TEST_F(PointerButtonsTest, OtherExtensionEventsStayTheToolkits) {
  auto otherWindow = extensionEvent(true, 1, 1, 9, 9);
  otherWindow.event = kWindow + 1;
  auto otherExtension = extensionEvent(true, 1, 1, 9, 9);
  otherExtension.extension = kOpcode + 1;
  auto motion = extensionEvent(true, 1, 1, 9, 9);
  motion.event_type = XCB_INPUT_MOTION;
  for (const auto& e : {otherWindow, otherExtension, motion, extensionEvent(true, 5, 1, 9, 9)})
    EXPECT_TRUE(std::holds_alternative<OtherEvent>(read(e)));

  // Without the extension its events are no buttons at all.
  PointerButtons none;
  const auto press = extensionEvent(true, 1, 1, 9, 9);
  EXPECT_TRUE(std::holds_alternative<OtherEvent>(none.read(nullptr, &press, kWindow)));
}

TEST_F(PointerButtonsTest, TwinsWhoseCopyNeverComesAreForgotten) {
  // Many presses whose twins never arrive do not keep the first one's
  // twin waiting for ever.
  EXPECT_TRUE(std::holds_alternative<ButtonChange>(read(extensionEvent(true, 1, 1, 9, 9))));
  for (uint32_t t = 2; t < 200; ++t) read(extensionEvent(true, 1, t, 9, 9));
  EXPECT_TRUE(std::holds_alternative<ButtonChange>(read(extensionEvent(true, 1, 1, 2, 9))));
}

}  // namespace
}  // namespace clavo::x11
