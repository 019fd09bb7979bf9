/*
 * Turns SIGINT, SIGTERM and SIGHUP into an orderly exit of the Qt event loop through a socket
 * pair. The handler writes one byte, and a QSocketNotifier on the other end reads it, records the
 * request and exits the loop. RunAtExit stores one action for an atexit hook to run.
 */
#include "clavo/qt/QuitOnSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace clavo::qt {

namespace {

// The handler only writes a byte; the loop reads it and quits.
int signalPipe[2] = {-1, -1};
bool requested = false;
// The action of the living RunAtExit.
std::function<void()>* atExit = nullptr;

void runAtExit() {
  if (!atExit) return;
  // The global is cleared before the call and the local pointer owns the action, so it runs at
  // most once and is freed even if it throws.
  const std::unique_ptr<std::function<void()>> action(atExit);
  atExit = nullptr;
  (*action)();
}

void onSignal(int) {
  const char c = 1;
  (void)!::write(signalPipe[1], &c, 1);
}

}  // namespace

void quitOnSignals(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
    char c;
    (void)!::read(signalPipe[0], &c, 1);
    requested = true;
    QCoreApplication::exit(0);
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

bool endRequested() { return requested; }

RunAtExit::RunAtExit(std::function<void()> action) {
  // The hook is registered only on the first construction; if atexit fails, no action is ever
  // stored.
  static const bool registered = std::atexit(runAtExit) == 0;
  if (registered) atExit = new std::function<void()>(std::move(action));
}

RunAtExit::~RunAtExit() {
  delete atExit;
  atExit = nullptr;
}

}  // namespace clavo::qt
