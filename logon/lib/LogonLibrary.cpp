#include "LogonLibrary.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <xcb/xcb.h>

#include "DesktopServices.h"
#include "QtScriptDialogs.h"
#include "QtTapdeckWindow.h"
#include "clavo/logon/LogonSettings.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Registry.h"
#include "clavo/scripting/ApplicationExceptions.h"
#include "clavo/vbscript/VBScriptEngine.h"

namespace clavo::logon {

namespace {

using runtime::TfrmTapdeck;

// The keyboard window: its logic and the desktop window that shows it (the
// logic goes first, as it may still paint while it is freed).
struct LogonWindow {
  explicit LogonWindow(runtime::DesktopServices& desktop)
      : logic(desktop.servicesFor(widget.ports(), runtime::TapdeckVariant::Logon)) {}
  runtime::QtTapdeckWindow widget;
  TfrmTapdeck logic;
};

// Whether Qt's X11 platform can reach its display; Qt ends the process when
// it cannot, which must not happen inside the caller.
bool displayReachable() {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(c) == 0;
  xcb_disconnect(c);
  return ok;
}

// The library-wide values. Constructed when the library is loaded, so
// KeyboardReady is false and OldGinaPath empty until Execute runs.
struct Library {
  bool KeyboardReady = false;
  std::string OldGinaPath;
  // The application object the windows need: ours when the process had
  // none, kept until the library is unloaded.
  std::unique_ptr<QApplication> application;
  std::unique_ptr<runtime::DesktopServices> desktop;
  std::unique_ptr<LogonWindow> window;

  ~Library() {
    // The library is never unmapped (Qt keeps pointers into it), so this
    // runs as the process ends, when parts of Qt may be gone already: a
    // window the caller did not shut down and the application object are
    // left to the end of the process.
    (void)window.release();
    (void)application.release();
  }

  // What every window needs, set up by the first Execute; false when there
  // is no display to show a window on.
  bool start() {
    if (desktop) return true;
    if (!QCoreApplication::instance()) {
      // The keyboard types through the X server: Qt's X11 platform, unless
      // the process chose another one.
      static int argc = 3;
      static char name[] = "qnClavoDLL", option[] = "-platform", platform[] = "xcb";
      static char* argv[] = {name, option, platform, nullptr};
      if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!displayReachable()) return false;
      } else {
        argc = 1;
      }
      application = std::make_unique<QApplication>(argc, argv);
      application->setQuitOnLastWindowClosed(false);
    }
    scripting::SetApplicationTitle(ansiToUtf16(AnsiView(TfrmTapdeck::kApplicationTitle)));
    // Failures that reach the event loop are dropped without a message.
    scripting::SetApplicationExceptionHandler([](const Exception&) {});
    model::RegisterKeyboardClasses();
    vbscript::registerEngine();
    desktop = std::make_unique<runtime::DesktopServices>();
    // Typing is ready before the keyboard shows.
    desktop->prepareInput();
    return true;
  }

  void freeWindow() {
    window.reset();
  }
};

Library theLibrary;

}  // namespace

namespace {

// A fresh window with the keyboard the settings name; false when it is not
// shown: the library did not start, the settings refuse, or a step failed.
// `whyNot` then tells the user why, unless it was said already.
bool showLogonKeyboard(Library& lib, std::string& whyNot) noexcept {
  try {
    lib.freeWindow();
    lib.KeyboardReady = true;
    if (!lib.start()) {
      whyNot = "no X display to show it on";
      return false;
    }
    lib.window = std::make_unique<LogonWindow>(*lib.desktop);
    TfrmTapdeck& logic = lib.window->logic;
    logic.HsScript()->SetDialogs(new runtime::QtScriptDialogs);
    lib.window->widget.attach(&logic);
    // The loading process's command line is not the keyboard's. The window
    // is created hidden and shown once the settings are read, so nothing
    // flashes up when they refuse.
    logic.FormCreate({}, true);
    lib.window->widget.attach(&logic);
    if (!lib.KeyboardReady ||
        !ReadLogonSettings(Registry::instance(), logic, lib.OldGinaPath, ProcessFileTrust, &whyNot))
      return false;
    logic.KeyboardLoaded();
    logic.ShowKeyboard();
    return true;
  } catch (const std::exception& e) {
    whyNot = e.what();
    return false;
  } catch (...) {
    whyNot = "it could not be set up";
    return false;
  }
}

// Tells a host whether the keyboard shows, through the application object.
void tellHost(bool shown) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty(kKeyboardShownProperty, shown);
}

}  // namespace

void CreateLogonKeyboard() {
  Library& lib = theLibrary;
  std::string whyNot;
  const bool shown = showLogonKeyboard(lib, whyNot);
  tellHost(shown);
  if (shown) return;
  if (!whyNot.empty()) std::fprintf(stderr, "qnClavoDLL: the logon keyboard is not shown: %s\n", whyNot.c_str());
  lib.KeyboardReady = false;
  lib.freeWindow();
}

void ShutDownLogonKeyboard() {
  theLibrary.freeWindow();
  theLibrary.KeyboardReady = false;
}

int32_t OriginalGinaPath(char* buffer) { return CopyOriginalGinaPath(Registry::instance(), buffer, ProcessFileTrust); }

}  // namespace clavo::logon
