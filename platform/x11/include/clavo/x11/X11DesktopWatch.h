#pragma once
// Tells when a lock key's lamp or the desktop's active window changed, from
// the X server's own events (XKB indicator and lock changes, the root
// window's _NET_ACTIVE_WINDOW), on a connection of its own: a program that
// follows them waits on its descriptor instead of asking again and again.
#include <memory>

namespace clavo::x11 {

class X11DesktopWatch {
 public:
  // null: $DISPLAY. Null when there is no display or it lacks XKB.
  static std::unique_ptr<X11DesktopWatch> open(const char* displayName = nullptr);
  ~X11DesktopWatch();
  X11DesktopWatch(const X11DesktopWatch&) = delete;
  X11DesktopWatch& operator=(const X11DesktopWatch&) = delete;

  // Readable when events arrived: a file descriptor to wait on.
  int descriptor() const;
  // Reads every event that arrived, without waiting; true when one of them
  // is a change of a lamp, a lock or the active window.
  bool takeChanges();

 private:
  struct Impl;
  explicit X11DesktopWatch(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace clavo::x11
