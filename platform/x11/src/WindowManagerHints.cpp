#include "clavo/x11/WindowManagerHints.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace clavo::x11 {

namespace {

constexpr std::array<const char*, 4> kStateNames = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                                    "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"};
constexpr std::array<const char*, 2> kMappingNames = {"_NET_SUPPORTING_WM_CHECK", "WM_STATE"};
constexpr uint32_t kIconicState = 3;

xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The atoms of several names in one round trip: every request goes out
// before the first reply is awaited; the replies may be taken much later.
template <size_t N>
std::array<unsigned, N> askAtoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
  std::array<unsigned, N> sequences;
  for (size_t i = 0; i < N; ++i) sequences[i] = xcb_intern_atom(c, 0, uint16_t(strlen(names[i])), names[i]).sequence;
  return sequences;
}
template <size_t N>
std::array<uint32_t, N> atomReplies(xcb_connection_t* c, const std::array<unsigned, N>& sequences) {
  std::array<uint32_t, N> atoms;
  for (size_t i = 0; i < N; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, {sequences[i]}, nullptr);
    atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
  }
  return atoms;
}

// A client message to the window manager about `window`.
void tellWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = window;
  ev.type = type;
  for (size_t i = 0; i < data.size(); ++i) ev.data.data32[i] = data[i];
  xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
}

}  // namespace

void WindowManagerHints::ask(xcb_connection_t* c) {
  stateQuery_ = askAtoms(c, kStateNames);
  stateAsked_ = true;
  mappingQuery_ = askAtoms(c, kMappingNames);
  mappingAsked_ = true;
}

void WindowManagerHints::cancel(xcb_connection_t* c) {
  if (stateAsked_ && c)
    for (unsigned sequence : stateQuery_) xcb_discard_reply(c, sequence);
  stateAsked_ = false;
  if (mappingAsked_ && c)
    for (unsigned sequence : mappingQuery_) xcb_discard_reply(c, sequence);
  mappingAsked_ = false;
}

void WindowManagerHints::takeMappingAtoms(xcb_connection_t* c) {
  if (!mappingAsked_) return;
  mappingAsked_ = false;
  mappingAtoms_ = atomReplies(c, mappingQuery_);
}

bool WindowManagerHints::mayHaveLeftUnmapped(xcb_connection_t* c, const void* event, uint32_t window) {
  const auto* generic = static_cast<const xcb_generic_event_t*>(event);
  switch (generic->response_type & 0x7F) {
    case XCB_UNMAP_NOTIFY: return static_cast<const xcb_unmap_notify_event_t*>(event)->window == window;
    case XCB_PROPERTY_NOTIFY: {
      const auto* p = static_cast<const xcb_property_notify_event_t*>(event);
      if (p->window != rootWindow(c)) return false;
      takeMappingAtoms(c);
      return p->atom == mappingAtoms_[0] && p->atom != XCB_ATOM_NONE;
    }
    default: return false;
  }
}

bool WindowManagerHints::mapAgainWhenLeftUnmapped(xcb_connection_t* c, uint32_t window) {
  takeMappingAtoms(c);
  const auto attributesQuery = xcb_get_window_attributes(c, window);
  const auto stateQuery = xcb_get_property(c, 0, window, mappingAtoms_[1], XCB_ATOM_ANY, 0, 1);
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesQuery, nullptr);
  xcb_get_property_reply_t* state = xcb_get_property_reply(c, stateQuery, nullptr);
  const bool unmapped = attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED;
  const bool iconic = state && state->format == 32 && xcb_get_property_value_length(state) >= 4 &&
                      *static_cast<const uint32_t*>(xcb_get_property_value(state)) == kIconicState;
  free(attributes);
  free(state);
  if (!unmapped || iconic) return false;
  xcb_map_window(c, window);
  xcb_flush(c);
  return true;
}

void WindowManagerHints::keepAboveWithoutTaskbar(xcb_connection_t* c, uint32_t window, bool mapped) {
  if (!stateKnown_) {
    if (!stateAsked_) ask(c);
    stateAsked_ = false;
    stateAtoms_ = atomReplies(c, stateQuery_);
    stateKnown_ = true;
  }
  const xcb_atom_t state = stateAtoms_[0];
  const xcb_atom_t states[] = {stateAtoms_[1], stateAtoms_[2], stateAtoms_[3]};
  if (!mapped) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 3, states);
  } else {
    // 1: add; the fourth value 1: from a normal application.
    for (xcb_atom_t s : states) tellWindowManager(c, window, state, {1, s, 0, 1, 0});
  }
  xcb_flush(c);
}

uint32_t WindowManagerHints::activeWindowAtom(xcb_connection_t* c) {
  if (activeWindowAtom_ == XCB_ATOM_NONE)
    activeWindowAtom_ = atomReplies<1>(c, askAtoms<1>(c, {"_NET_ACTIVE_WINDOW"}))[0];
  return activeWindowAtom_;
}

uint32_t WindowManagerHints::activeWindow(xcb_connection_t* c) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, rootWindow(c), activeWindowAtom(c), XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (!reply) return 0;
  uint32_t window = 0;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    window = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
  free(reply);
  return window;
}

void WindowManagerHints::activate(xcb_connection_t* c, uint32_t window) {
  // 2: on behalf of the user, like a pager.
  tellWindowManager(c, window, activeWindowAtom(c), {2, XCB_CURRENT_TIME, 0, 0, 0});
  xcb_flush(c);
}

}  // namespace clavo::x11
