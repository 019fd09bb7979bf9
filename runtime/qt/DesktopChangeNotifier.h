#pragma once
// Calls its handler on the window's thread whenever the X server tells of a
// changed lock-key lamp or a new active window, so that the window follows
// them without waking while nothing changes.
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "clavo/x11/X11DesktopWatch.h"

namespace clavo::runtime {

class DesktopChangeNotifier {
 public:
  // Watches $DISPLAY; does nothing when it cannot be reached.
  explicit DesktopChangeNotifier(std::function<void()> changed);
  ~DesktopChangeNotifier();
  DesktopChangeNotifier(const DesktopChangeNotifier&) = delete;
  DesktopChangeNotifier& operator=(const DesktopChangeNotifier&) = delete;

 private:
  std::function<void()> changed_;
  std::unique_ptr<x11::X11DesktopWatch> watch_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace clavo::runtime
