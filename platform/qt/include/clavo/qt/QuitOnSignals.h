#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal or session went away) end the
// application's event loops instead of the process, so what follows the loop (saving settings, shutting a library
// down) still runs. They end every running loop at once, a modal dialog's
// included, also one that runs before the program's own loop started.
#include <functional>

class QObject;

namespace clavo::qt {

// Installs the handlers; the notifier that ends the loop belongs to
// `parent`. Needs the application object.
void quitOnSignals(QObject* parent);

// Whether a signal asked the program to end.
bool endRequested();

}  // namespace clavo::qt

namespace clavo::qt {

// Qt ends the process with exit(1) when its connection to the X server
// breaks (the server ended, the user logged out), so what follows the event
// loop never runs. While a RunAtExit lives, its action runs at such an
// exit; one at a time.
class RunAtExit {
 public:
  explicit RunAtExit(std::function<void()> action);
  ~RunAtExit();
  RunAtExit(const RunAtExit&) = delete;
  RunAtExit& operator=(const RunAtExit&) = delete;
};

}  // namespace clavo::qt
