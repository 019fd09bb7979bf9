#pragma once
// The fixture of the widget tests: PadForge's main window in a temporary
// folder (its ".def", ".opt" and registry there), scripted boxes and file
// dialogs, a recording preview, and helpers that drive the active keyboard
// window with QTest events.
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "DesignerFixtures.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "MainWindowDriver.h"
#include "clavo/designer/PreviewPort.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/platform/Registry.h"

namespace clavo::designer::testing {

using namespace clavo::model;
namespace fs = std::filesystem;

class PadForgeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "designer_qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app_ = new QApplication(argc, argv);
  }
  // Font caches go with the application.
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  PadForgeTest() {
    RegisterKeyboardClasses();
    RegisterDesignerClasses();
    dir_ = fs::temp_directory_path() / ("padforge-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    setup_.ui = &ui_;
    setup_.preview = &preview_;
    setup_.programPath = (dir_ / "PadForge").string();
    registry_ = std::make_unique<Registry>(RegistryPaths::inFolder(dir_.string()));
    setup_.registry = registry_.get();
    main_ = std::make_unique<MainWindow>(setup_);
    main_->show();
  }
  ~PadForgeTest() override {
    if (main_) {
      ui_.boxAnswers.assign(20, BoxAnswer::No);
      main_->close();
    }
    main_.reset();
    settle();
    fs::remove_all(dir_);
  }

  static void settle() { settleEvents(); }
  void run(ActionId id) { triggerAction(*main_, id); }
  KeyboardWindow& active() { return *main_->GetActiveKeyboard(); }
  QWidget* view() { return &active().View(); }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) { dragMouse(view(), from, to, mods); }
  void click(QPoint at, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(view(), Qt::LeftButton, mods, at);
  }
  std::vector<std::string> selectedNames() { return namesOf(active().Document().Selection()); }
  std::vector<std::string> allNames() { return namesOf(active().Document().AllObjects()); }
  void contextCommand(QPoint at, const QString& path) {
    QTest::mouseClick(view(), Qt::RightButton, {}, at);
    settle();
    // The command may open another window, which becomes the active one.
    QPointer<KeyboardWindow> window = &active();
    QMenu* menu = window->ContextMenu();
    const QStringList parts = path.split('/');
    for (int i = 0; i < parts.size(); ++i) {
      QAction* found = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == parts[i]) found = a;
      ASSERT_NE(found, nullptr) << path.toStdString();
      if (i + 1 < parts.size()) {
        menu = found->menu();
      } else {
        menu->hide();
        found->trigger();
      }
    }
    if (window) window->ContextMenu()->hide();
    settle();
  }

  static inline QApplication* app_ = nullptr;
  DesignerBuildScope build_{true};
  fs::path dir_;
  std::unique_ptr<Registry> registry_;
  ScriptedDesignerUi ui_;
  RecordingPreviewPort preview_;
  MainWindowSetup setup_;
  std::unique_ptr<MainWindow> main_;
};

}  // namespace clavo::designer::testing
