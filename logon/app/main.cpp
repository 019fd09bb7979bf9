// clavo-logon: shows the logon keyboard the way a logon component does. It
// loads libqnClavoDLL.so, calls Execute, dispatches the keyboard window's
// events until SIGTERM or SIGINT, then calls ShutDown and unloads the
// library. A display manager's greeter starts it as its on-screen keyboard.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <string>

#include "clavo/qt/QuitOnSignals.h"

namespace {

constexpr const char* kLibraryName = "libqnClavoDLL.so";

// The library beside the program, else wherever the dynamic linker finds it.
std::string libraryPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = self.parent_path() / kLibraryName;
    if (std::filesystem::exists(beside, ec)) return beside.string();
  }
  return kLibraryName;
}

// Blocks until SIGTERM or SIGINT arrives: the library showed nothing and
// set up no event loop.
void waitForSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigprocmask(SIG_BLOCK, &set, nullptr);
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
  execute();
  if (QCoreApplication* app = QCoreApplication::instance()) {
    clavo::qt::quitOnSignals(app);
    QCoreApplication::exec();
  } else {
    waitForSignal();
  }
  shutDown();
  dlclose(library);
  return 0;
}
