// clavo-logon: shows the logon keyboard the way a logon component does. It
// loads libqnClavoDLL.so, calls Execute, dispatches the keyboard window's
// events until SIGTERM, SIGINT or SIGHUP, then calls ShutDown and unloads
// the library. When the library shows nothing (no settings, not installed,
// a refused file), it has said why and the host ends at once. A display
// manager's greeter starts it as its on-screen keyboard.
#include <QCoreApplication>
#include <QVariant>
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "clavo/logon/LogonSettings.h"
#include "clavo/platform/ShippedFiles.h"
#include "clavo/qt/QuitOnSignals.h"

namespace {

constexpr const char* kLibraryName = "libqnClavoDLL.so";

constexpr const char* kUsageText =
    "Usage: clavo-logon [--help]\n"
    "Shows the logon keyboard, as a display manager's greeter shows its on-screen\n"
    "keyboard, until SIGTERM, SIGINT or SIGHUP ends it.\n"
    "\n"
    "What it shows comes from the machine settings, the key\n"
    "HKEY_LOCAL_MACHINE\\Software\\Quillon\\Keyboard\\Logon in\n"
    "/etc/quillon/machine.reg (CLAVO_REGISTRY_DIR names another folder):\n"
    "\"Installed\" (non-zero), \"Filename\" (the keyboard file), \"Position\", \"Left\",\n"
    "\"Top\", \"Blend\", \"Wait\", \"Sound\" and \"TranslateNumPad\". Run as root, it uses\n"
    "only files that root alone can change.\n"
    "\n"
    "  --help  show this text and exit\n";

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
  sigaddset(&set, SIGHUP);
  return set;
}

// While Execute runs, the ending signals are blocked (they would end the
// process before ShutDown) and watched on a thread of their own. A signal
// that comes then is held for the host to act on once Execute returns; when
// Execute has not returned a second after it, the signal ends the process as
// it would have without the host: the host ends on SIGTERM whatever the
// library does.
class ExecuteWatch {
 public:
  // How long a signal waits for Execute: time enough for one that works
  // on a loaded machine, short enough for the host to end within about a
  // second when it hangs.
  static constexpr int kGraceMs = 1000;

  // The ending signals must be blocked in every thread by now.
  ExecuteWatch() {
    const sigset_t set = endingSignals();
    signals_ = signalfd(-1, &set, SFD_CLOEXEC);
    done_ = eventfd(0, EFD_CLOEXEC);
    if (signals_ >= 0 && done_ >= 0) thread_ = std::thread([this] { watch(); });
  }
  ExecuteWatch(const ExecuteWatch&) = delete;
  ExecuteWatch& operator=(const ExecuteWatch&) = delete;
  ~ExecuteWatch() {
    finish();
    if (signals_ >= 0) close(signals_);
    if (done_ >= 0) close(done_);
  }

  // Execute has returned: the ending signal that came meanwhile, or 0.
  int finish() {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)!write(done_, &one, sizeof one);
      thread_.join();
    }
    return received_;
  }

 private:
  void watch() {
    pollfd fds[2] = {{signals_, POLLIN, 0}, {done_, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    if (!(fds[0].revents & POLLIN)) return;
    signalfd_siginfo info{};
    if (read(signals_, &info, sizeof info) != sizeof info) return;
    received_ = int(info.ssi_signo);
    pollfd done = {done_, POLLIN, 0};
    if (poll(&done, 1, kGraceMs) > 0) return;
    // Execute still runs: the signal's own action ends the process.
    std::signal(received_, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, received_);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(received_);
    _exit(128 + received_);
  }

  int signals_ = -1;
  int done_ = -1;
  int received_ = 0;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
      std::fputs(kUsageText, stdout);
      return 0;
    }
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
  // A signal that comes while Execute runs waits until Execute returns (or
  // ends the process when it does not return within a second). Threads the
  // library starts keep it blocked, so it reaches the watch.
  const sigset_t ending = endingSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  int pending = 0;
  {
    ExecuteWatch watch;
    execute();
    pending = watch.finish();
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (pending != 0) {
    // Asked to end while Execute ran: no loop.
  } else if (!app || !app->property(clavo::logon::kKeyboardShownProperty).toBool()) {
    // The library shows nothing and has said why: nothing to wait for.
  } else {
    clavo::qt::quitOnSignals(app);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    QCoreApplication::exec();
  }
  shutDown();
  dlclose(library);
  return 0;
}
