// clavo-logon: shows the logon keyboard the way a logon component does. It
// loads libqnClavoDLL.so, calls Execute, dispatches the keyboard window's
// events until SIGTERM or SIGINT, then calls ShutDown and unloads the
// library. A display manager's greeter starts it as its on-screen keyboard.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <pthread.h>
#include <string>

#include "clavo/platform/ShippedFiles.h"
#include "clavo/qt/QuitOnSignals.h"

namespace {

constexpr const char* kLibraryName = "libqnClavoDLL.so";

// The library beside the program or in the installed library folder, else
// wherever the dynamic linker finds it.
std::string libraryPath() {
  return clavo::FindShippedFile(clavo::RunningProgramPath(), kLibraryName, clavo::ShippedKind::Library)
      .value_or(kLibraryName);
}

// The signals that end the host.
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

// Waits for SIGTERM or SIGINT (blocked by then): the library showed nothing
// and set up no event loop.
void waitForSignal() {
  const sigset_t set = endingSignals();
  int received = 0;
  sigwait(&set, &received);
}

}  // namespace

int main() {
  const std::string path = libraryPath();
  // The library stays mapped after dlclose: Qt keeps pointers into it (meta
  // objects, registered types, its platform plugin's callbacks) for the life
  // of the process.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!library) {
    std::fprintf(stderr, "clavo-logon: %s\n", dlerror());
    return 1;
  }
  using Procedure = void (*)();
  auto execute = reinterpret_cast<Procedure>(dlsym(library, "Execute"));
  auto shutDown = reinterpret_cast<Procedure>(dlsym(library, "ShutDown"));
  if (!execute || !shutDown) {
    std::fprintf(stderr, "clavo-logon: %s does not export Execute and ShutDown\n", path.c_str());
    dlclose(library);
    return 1;
  }
  // A signal that comes while Execute runs waits until it can end the
  // loop: it would otherwise end the process before ShutDown. Threads the
  // library starts keep it blocked, so it reaches this one.
  const sigset_t ending = endingSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  execute();
  if (QCoreApplication* app = QCoreApplication::instance()) {
    clavo::qt::quitOnSignals(app);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    QCoreApplication::exec();
  } else {
    waitForSignal();
  }
  shutDown();
  dlclose(library);
  return 0;
}
