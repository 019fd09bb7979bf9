// Tapdeck: the on-screen keyboard runtime. One never-activated window that
// shows the keyboard given on the command line.
#include <QApplication>
#include <xcb/xcb.h>

#include <cstdio>
#include <future>

#include "DBusAutomationServer.h"
#include "DesktopServices.h"
#include "QtScriptDialogs.h"
#include "QtTapdeckWindow.h"
#include "SessionBusWarmUp.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/ShippedFiles.h"
#include "clavo/platform/TypematicReadAtStart.h"
#include "clavo/qt/QuitOnSignals.h"
#include "clavo/runtime/AutomationServer.h"
#include "clavo/runtime/CommandLine.h"
#include "clavo/runtime/KeyboardBuildAhead.h"
#include "clavo/runtime/ScriptClasses.h"
#include "clavo/runtime/ServerRegistration.h"
#include "clavo/runtime/SessionBusAddress.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/scripting/ApplicationExceptions.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::runtime;

namespace {

void printError(const std::string& message) { printDiagnostic("Tapdeck", message); }

// Qt aborts when it cannot reach the X server; say what is missing instead.
bool haveDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && !platform.startsWith("xcb")) return true;
  const QByteArray display = qgetenv("DISPLAY");
  if (display.isEmpty()) {
    std::fputs("Tapdeck: needs an X display, and DISPLAY is not set\n", stderr);
    return false;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool ok = !xcb_connection_has_error(c);
  xcb_disconnect(c);
  if (!ok) std::fprintf(stderr, "Tapdeck: needs an X display, and %s cannot be opened\n", display.constData());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

  if (WantsHelp(args)) {
    std::fputs(kUsageText, stdout);
    return 0;
  }

  // Before any thread starts: the environment changes.
  DisableUnreachableSessionBus();

  // Registering and unregistering need no display: they end the program
  // before the application starts.
  const AutomationSwitches switches = ParseAutomationSwitches(args);
  const std::string program = RunningProgramPath();
  DBusAutomationServer automation(Registry::instance(), program.empty() ? std::string(argv[0]) : program,
                                  DefaultServiceDir(), switches.comStart);
  try {
    if (!StartAutomation(automation, switches)) return 0;
  } catch (const Exception& e) {
    printError(e.message());
    return 1;
  }
  AutomationStart automationStart(automation);

  // The start keyboard is read, and its objects made, on a thread while
  // the application object is made.
  std::unique_ptr<KeyboardBuildAhead> buildAhead;
  if (const std::string file = GetCmdLineKeyboardFile(args, KeyboardFileExists); !file.empty() && lowerCase(file) != "-o")
    buildAhead = std::make_unique<KeyboardBuildAhead>(file);

  // The keyboard types through the X server: always Qt's X11 platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (!haveDisplay()) return 1;
  // The connection for the lock keys opens, and reads the typematic
  // settings the window takes at start, on a thread while the application
  // object is made (Xlib locks its connections from its start on).
  std::future<std::unique_ptr<KeyboardState>> lockKeys =
      std::async(std::launch::async, []() -> std::unique_ptr<KeyboardState> {
        std::unique_ptr<x11::X11KeyboardState> state = x11::X11KeyboardState::open();
        if (!state) return nullptr;
        return std::make_unique<TypematicReadAtStart>(std::move(state));
      });
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  // SIGINT, SIGTERM and SIGHUP end the program through its event loop, so
  // the settings are written as when the window is closed.
  qt::quitOnSignals(&app);
  // The bus connection Qt makes for the tray icon and the window's first
  // show is started now, so that its wait overlaps the keyboard's loading.
  SessionBusWarmUp sessionBus;
  // The keyboard made while the application object was made is ready
  // before the program sets up the globals its reading looks at.
  if (buildAhead) buildAhead->Wait();
  for (const std::string& name : MissingKeyboardFiles(args, KeyboardFileExists))
    printError("keyboard file not found: " + name);

  scripting::SetApplicationTitle(ansiToUtf16(AnsiView(TfrmTapdeck::kApplicationTitle)));
  // Failures that reach the event loop are dropped without a message; only
  // script errors are shown, by the window.
  scripting::SetApplicationExceptionHandler([](const Exception&) {});
  model::RegisterKeyboardClasses();
  RegisterScriptClasses();
  vbscript::registerEngine();

  // Before the window: the keyboard releases held keys through it when it
  // goes.
  DesktopServices desktop(lockKeys.get());
  desktop.files().TakeBuildAhead(std::move(buildAhead));
  QtTapdeckWindow window;
  TapdeckServices services = desktop.servicesFor(window.ports(), TapdeckVariant::Program);
  services.registry = &Registry::instance();
  services.printError = printError;

  TfrmTapdeck tapdeck(std::move(services));
  automation.setWindow(&tapdeck);
  tapdeck.HsScript()->SetDialogs(new QtScriptDialogs);
  window.attach(&tapdeck);
  window.setCloseGuard([&automation] { return automation.confirmClose(); });
  // The registration, the class object on the bus and the connection that
  // types are not needed to show the keyboard: they follow its first paint
  // (a client's creation is served from the event loop, which runs by
  // then).
  window.afterFirstPaint([&] {
    automationStart.offer();
    automation.connectToBus();
    desktop.prepareInput();
  });
  // A lost X connection ends the program without a return from the loop:
  // the settings are written on the way out all the same.
  qt::RunAtExit saveAtExit([&tapdeck] { tapdeck.SaveSettingsNow(); });
  bool keepRunning = true;
  try {
    keepRunning = tapdeck.FormCreate(args, switches.comStart);
  } catch (const std::exception& e) {
    // The window still shows what was built; the reason goes to the user.
    printError(e.what());
  }
  window.attach(&tapdeck);
  int rc = 0;
  if (keepRunning && !qt::endRequested()) {
    // The event loop starts with the window visible, also under an
    // automation start.
    if (!window.isVisible()) window.showWithoutActivating();
    rc = app.exec();
  }
  tapdeck.FormDestroy();
  return rc;
}
