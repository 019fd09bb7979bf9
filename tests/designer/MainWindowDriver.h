#pragma once
// Drives PadForge's main window in widget tests: runs what the event loop
// has queued, triggers an action after its update step, drags the mouse,
// types into the inspector's rows; and the fixture that opens a main window
// on a scratch folder.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DesignerFixtures.h"
#include "MainWindow.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/PreviewPort.h"
#include "clavo/designlib/qt/QtPropertyEditor.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/platform/Registry.h"

namespace clavo::designer::testing {

// Runs posted events and deferred deletes, and what they post in turn.
inline void settleEvents() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Triggers an action, which must be enabled after the update step.
inline void triggerAction(MainWindow& main, ActionId id) {
  QAction* a = main.Actions().Action(id);
  main.Actions().UpdateActions();
  ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  a->trigger();
  settleEvents();
}

// Runs `step` on the modal dialog once one is shown (events before it
// opens pass by; a dialog that never opens leaves the step unrun).
inline void onModal(std::function<void(QWidget*)> step) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, step, tries = 0]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && ++tries < 2000) return;
    poll->stop();
    poll->deleteLater();
    if (modal) step(modal);
  });
  poll->start();
}

// The value cell of the first row of a grid whose name is key.
inline QModelIndex valueCell(designlib::qt::QtPropertyEditor& grid, const std::string& key) {
  QAbstractItemModel* m = grid.view()->model();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toString().toStdString() == key) return m->index(r, 1);
  ADD_FAILURE() << "no row " << key;
  return {};
}

// Opens the value cell's in-place editor.
inline QWidget* openValueEditor(designlib::qt::QtPropertyEditor& grid, const std::string& key) {
  const QModelIndex index = valueCell(grid, key);
  grid.view()->setCurrentIndex(index);
  grid.view()->edit(index);
  return grid.view()->indexWidget(index);
}

// Types a text into a value cell and presses Enter.
inline void typeIntoRow(designlib::qt::QtPropertyEditor& grid, const std::string& key, const std::string& text) {
  QWidget* editor = openValueEditor(grid, key);
  ASSERT_NE(editor, nullptr) << key;
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (auto* combo = qobject_cast<QComboBox*>(editor)) line = combo->lineEdit();
  if (!line) line = editor->findChild<QLineEdit*>();
  ASSERT_NE(line, nullptr);
  line->selectAll();
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClicks(line, QString::fromStdString(text));
  QTest::keyClick(editor, Qt::Key_Return);
  settleEvents();
}

// A left-button drag with a few moves between.
inline void dragMouse(QWidget* view, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
  QTest::mousePress(view, Qt::LeftButton, mods, from);
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(view, from + (to - from) * i / 4);
  QTest::mouseRelease(view, Qt::LeftButton, mods, to);
}

// A main window with scripted boxes, a recording preview and its files and
// registry in a scratch folder of its own. Derived fixtures may fill in more
// of setup_ before they call openMainWindow.
class MainWindowFixture : public ::testing::Test {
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

  MainWindowFixture() {
    model::RegisterKeyboardClasses();
    RegisterDesignerClasses();
    dir_ = std::filesystem::temp_directory_path() /
           ("padforge-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    setup_.ui = &ui_;
    setup_.preview = &preview_;
    setup_.programPath = (dir_ / "PadForge").string();
    registry_ = std::make_unique<Registry>(RegistryPaths::inFolder(dir_.string()));
    setup_.registry = registry_.get();
  }
  ~MainWindowFixture() override {
    closeMainWindow();
    std::filesystem::remove_all(dir_);
  }

  void openMainWindow() {
    main_ = std::make_unique<MainWindow>(setup_);
    main_->show();
  }
  // Closes without saving; a fixture whose members the window uses calls
  // it from its own destructor.
  void closeMainWindow() {
    if (main_) {
      ui_.boxAnswers.assign(20, BoxAnswer::No);
      main_->close();
    }
    main_.reset();
    settleEvents();
  }

  static inline QApplication* app_ = nullptr;
  std::filesystem::path dir_;
  std::unique_ptr<Registry> registry_;
  ScriptedDesignerUi ui_;
  RecordingPreviewPort preview_;
  MainWindowSetup setup_;
  std::unique_ptr<MainWindow> main_;
};

}  // namespace clavo::designer::testing
