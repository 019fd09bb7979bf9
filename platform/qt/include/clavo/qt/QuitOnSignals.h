#pragma once
// SIGINT and SIGTERM end the application's event loops instead of the
// process, so what follows the loop (saving settings, shutting a library
// down) still runs. They end every running loop at once, a modal dialog's
// included, also one that runs before the program's own loop started.
class QObject;

namespace clavo::qt {

// Installs the handlers; the notifier that ends the loop belongs to
// `parent`. Needs the application object.
void quitOnSignals(QObject* parent);

// Whether a signal asked the program to end.
bool endRequested();

}  // namespace clavo::qt
