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
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/pulse/PulseSoundPlayer.h"
#include "clavo/qt/QtTextMeasurer.h"
#include "clavo/vbscript/VBScriptEngine.h"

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

  // The sound editor plays the key sound on the user's sound server.
  clavo::pulse::PulseSoundPlayer sound;
  clavo::model::TqnKBSound::SetPlayer(&sound);
  // Auto-sized labels size themselves to their text in the screen's fonts.
  clavo::qt::QtTextMeasurer textMeasurer;
  clavo::model::TqnKBLabel::SetMeasurer(&textMeasurer);

  QtDesignerUi ui;
  const std::string programPath = QCoreApplication::applicationFilePath().toStdString();
  DBusPreviewPort preview(RuntimeProgramPath(programPath));
  MainWindowSetup setup;
  setup.ui = &ui;
  setup.preview = &preview;
  setup.programPath = programPath;
  setup.splash = &about;
  MainWindow main(setup);
  ui.SetParentWidget(&main);
  about.SetFrame(&main);
  main.show();
  const int result = app.exec();
  clavo::model::TqnKBLabel::SetMeasurer(nullptr);
  clavo::model::TqnKBSound::SetPlayer(nullptr);
  return result;
}
