// Tapdeck: the on-screen keyboard runtime. One never-activated window that
// shows the keyboard given on the command line.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "DBusAutomationServer.h"
#include "QtScreens.h"
#include "QtScriptDialogs.h"
#include "QtTapdeckWindow.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/KeyboardTimer.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Registry.h"
#include "clavo/pulse/PulseSoundPlayer.h"
#include "clavo/runtime/AutomationServer.h"
#include "clavo/runtime/KeyboardFiles.h"
#include "clavo/runtime/ScriptClasses.h"
#include "clavo/runtime/ServerRegistration.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/scripting/ApplicationExceptions.h"
#include "clavo/vbscript/VBScriptEngine.h"
#include "clavo/x11/X11InputSink.h"
#include "clavo/x11/X11KeyboardState.h"

using namespace clavo;
using namespace clavo::runtime;

namespace {

// SIGINT and SIGTERM end the program through its event loop, so the
// settings are written as when the window is closed.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  (void)!::write(signalPipe[1], &c, 1);
}

void quitOnSignals(QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
    char c;
    (void)!::read(signalPipe[0], &c, 1);
    QCoreApplication::quit();
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

void printError(const std::string& message) { std::fprintf(stderr, "Tapdeck: %s\n", message.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  // Registering and unregistering need no display: they end the program
  // before the application starts.
  const AutomationSwitches switches = ParseAutomationSwitches(args);
  std::error_code ec;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  DBusAutomationServer automation(Registry::instance(), ec ? std::string(argv[0]) : program, DefaultServiceDir(),
                                  switches.comStart);
  try {
    if (!StartAutomation(automation, switches)) return 0;
  } catch (const Exception& e) {
    std::fprintf(stderr, "Tapdeck: %s\n", e.message().c_str());
    return 1;
  }

  // The keyboard types through the X server: always Qt's X11 platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quitOnSignals(&app);

  scripting::SetApplicationTitle(ansiToUtf16(TfrmTapdeck::kApplicationTitle));
  // Failures that reach the event loop are dropped without a message; only
  // script errors are shown, by the window.
  scripting::SetApplicationExceptionHandler([](const Exception&) {});
  model::RegisterKeyboardClasses();
  RegisterScriptClasses();
  vbscript::registerEngine();

  pulse::PulseSoundPlayer sound;
  model::TqnKBSound::SetPlayer(&sound);
  std::unique_ptr<x11::X11KeyboardState> keyboardState = x11::X11KeyboardState::open();
  // Declared before the window: the keyboard releases held keys through it
  // when it goes.
  std::unique_ptr<x11::X11InputSink> inputSink = x11::X11InputSink::open();
  std::unique_ptr<KeyboardFiles> files = MakeKeyboardFiles();
  QtScreens screens;
  SteadyClock clock;
  QtTapdeckWindow window;

  TapdeckServices services;
  services.port = &window;
  services.screens = &screens;
  services.keyboardState = keyboardState.get();
  services.inputSink = inputSink.get();
  services.registry = &Registry::instance();
  services.clock = &clock;
  services.files = files.get();
  services.fileExists = [](const std::string& f) {
    std::error_code ec;
    return std::filesystem::is_regular_file(f, ec);
  };
  // The held repeating key is sent again by the keyboard's SendRepeat.
  services.sendRepeat = [](model::TqnKBKeyboard& keyboard, int count) { keyboard.SendRepeat(count); };
  services.printError = printError;

  TfrmTapdeck tapdeck(std::move(services));
  SetFrmTapdeck(&tapdeck);
  model::SetRuntimeKeyboardTimer(&tapdeck);
  tapdeck.HsScript()->SetDialogs(new QtScriptDialogs);
  window.attach(&tapdeck);
  window.setCloseGuard([&automation] { return automation.confirmClose(); });
  automation.connectToBus();
  bool keepRunning = true;
  try {
    keepRunning = tapdeck.FormCreate(args, switches.comStart);
  } catch (const std::exception& e) {
    // The window still shows what was built; the reason goes to the user.
    printError(e.what());
  }
  window.attach(&tapdeck);
  int rc = 0;
  if (keepRunning) {
    // The event loop starts with the window visible, also under an
    // automation start.
    if (!window.isVisible()) window.showWithoutActivating();
    rc = app.exec();
  }
  tapdeck.FormDestroy();
  model::SetRuntimeKeyboardTimer(nullptr);
  model::TqnKBSound::SetPlayer(nullptr);
  SetFrmTapdeck(nullptr);
  return rc;
}
