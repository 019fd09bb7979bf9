#include "DesktopChangeNotifier.h"

#include <utility>

namespace clavo::runtime {

DesktopChangeNotifier::DesktopChangeNotifier(std::function<void()> changed)
    : changed_(std::move(changed)), watch_(x11::X11DesktopWatch::open()) {
  if (!watch_) return;
  notifier_ = std::make_unique<QSocketNotifier>(watch_->descriptor(), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
    // A run of events (a lamp and its lock together) is one change.
    if (watch_->takeChanges() && changed_) changed_();
  });
}

DesktopChangeNotifier::~DesktopChangeNotifier() = default;

}  // namespace clavo::runtime
