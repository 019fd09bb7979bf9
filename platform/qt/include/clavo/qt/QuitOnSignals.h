#pragma once
// SIGINT and SIGTERM end the application's event loop instead of the
// process, so what follows the loop (saving settings, shutting a library
// down) still runs.
class QObject;

namespace clavo::qt {

// Installs the handlers; the notifier that ends the loop belongs to
// `parent`. Needs the application object.
void quitOnSignals(QObject* parent);

}  // namespace clavo::qt
