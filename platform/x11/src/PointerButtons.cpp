#include "clavo/x11/PointerButtons.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>

namespace clavo::x11 {

namespace {

constexpr size_t kMostPendingTwins = 64;

ButtonModifiers modifiersOf(uint32_t mask) {
  return {(mask & XCB_MOD_MASK_SHIFT) != 0, (mask & XCB_MOD_MASK_CONTROL) != 0, (mask & XCB_MOD_MASK_1) != 0};
}

bool isLeftMiddleOrRight(uint32_t button) { return button >= 1 && button <= 3; }

// The master pointer's copy names the physical device as its source.
bool isFromMaster(const xcb_input_button_press_event_t& b) { return b.deviceid != b.sourceid; }

}  // namespace

void PointerButtons::ask(xcb_connection_t* c) {
  static const char kInputExtension[] = "XInputExtension";
  query_ = xcb_query_extension(c, sizeof kInputExtension - 1, kInputExtension).sequence;
  asked_ = true;
}

void PointerButtons::setInputOpcode(uint8_t opcode) {
  asked_ = false;
  opcode_ = opcode;
}

void PointerButtons::cancel(xcb_connection_t* c) {
  if (asked_ && c) xcb_discard_reply(c, query_);
  asked_ = false;
}

uint8_t PointerButtons::inputOpcode(xcb_connection_t* c) {
  if (!asked_ || !c) return opcode_;
  asked_ = false;
  if (xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, {query_}, nullptr)) {
    if (r->present) opcode_ = r->major_opcode;
    free(r);
  }
  return opcode_;
}

ButtonEventReading PointerButtons::read(xcb_connection_t* c, const void* event, uint32_t window) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  const uint8_t type = generic->response_type & 0x7F;
  if (type == XCB_GE_GENERIC) return inputOpcode(c) != 0 ? readExtensionEvent(event, window) : OtherEvent{};
  if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE) return OtherEvent{};
  const auto* b = static_cast<const xcb_button_press_event_t*>(event);
  if (b->event != window || !isLeftMiddleOrRight(b->detail)) return OtherEvent{};
  return ButtonChange{
      type == XCB_BUTTON_PRESS, PointerButton(b->detail), b->root_x, b->root_y, modifiersOf(b->state), b->time};
}

bool PointerButtons::isToolkitsCopy(const void* event) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  if ((generic->response_type & 0x7F) != XCB_GE_GENERIC) return true;
  const auto* b = static_cast<const xcb_input_button_press_event_t*>(event);
  return isFromMaster(*b);
}

ButtonEventReading PointerButtons::readExtensionEvent(const void* event, uint32_t window) {
  // A release has the layout of a press.
  const auto* b = static_cast<const xcb_input_button_press_event_t*>(event);
  if (b->extension != opcode_ || (b->event_type != XCB_INPUT_BUTTON_PRESS && b->event_type != XCB_INPUT_BUTTON_RELEASE))
    return OtherEvent{};
  if (b->event != window || !isLeftMiddleOrRight(b->detail)) return OtherEvent{};
  // Under fast input the master's copy can carry a later position: the
  // first copy counts, whichever device it came from.
  const TwinKey key{b->event_type, b->detail, b->time, b->sourceid};
  const bool fromMaster = isFromMaster(*b);
  for (auto it = pendingTwins_.begin(); it != pendingTwins_.end(); ++it)
    if (it->key == key && it->fromMaster != fromMaster) {
      pendingTwins_.erase(it);
      return TwinCopy{};
    }
  pendingTwins_.push_back({key, fromMaster});
  if (pendingTwins_.size() > kMostPendingTwins) pendingTwins_.pop_front();
  // Positions are 16.16 fixed point.
  return ButtonChange{b->event_type == XCB_INPUT_BUTTON_PRESS,
                      PointerButton(b->detail),
                      b->root_x >> 16,
                      b->root_y >> 16,
                      modifiersOf(b->mods.effective),
                      b->time};
}

}  // namespace clavo::x11
