// PadForge, the keyboard designer: shows the splash window, builds the frame
// window and runs the message loop.
#include <QApplication>

#include "AboutWindow.h"
#include "DBusPreviewPort.h"
#include "MainWindow.h"
#include "QtDesignerUi.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/pulse/PulseSoundPlayer.h"
#include "clavo/qt/QtTextMeasurer.h"
#include "clavo/vbscript/VBScriptEngine.h"
#include "clavo/x11/X11Beeper.h"

int main(int argc, char** argv) {
  using namespace clavo::designer;
  clavo::model::RegisterKeyboardClasses();
  RegisterDesignerClasses();
  // The editor scripts run in VBScript.
  clavo::vbscript::registerEngine();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quillon PadForge 3.0");

  AboutWindow about;
  about.show();
  about.repaint();

  // What the keyboards of the design windows and the keypool use: the sound
  // editor plays the key sound on the user's sound server, auto-sized labels
  // size themselves to their text in the screen's fonts. No keyboard timer
  // runs in a design window.
  clavo::pulse::PulseSoundPlayer sound;
  clavo::qt::QtTextMeasurer textMeasurer;
  clavo::x11::X11Beeper beeper;
  clavo::model::ProgramHost host;
  host.measurer = &textMeasurer;
  host.player = &sound;
  host.beeper = &beeper;

  QtDesignerUi ui;
  ui.SetSplash(&about);
  const std::string programPath = QCoreApplication::applicationFilePath().toStdString();
  DBusPreviewPort preview(RuntimeProgramPath(programPath));
  MainWindowSetup setup;
  setup.ui = &ui;
  setup.preview = &preview;
  setup.programPath = programPath;
  setup.splash = &about;
  setup.host = &host;
  MainWindow main(setup);
  ui.SetParentWidget(&main);
  about.SetFrame(&main);
  main.show();
  return app.exec();
}
