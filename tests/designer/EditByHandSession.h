#pragma once
// PadForge's main window on a real X display for tests that edit as a user
// edits: the program's loop runs while the user's part, on a thread of its
// own, works through XTest only; keyboards open from text, and what the
// program shows is read on its own thread.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "HeldInput.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "QtDesignerUi.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"
#include "clavo/qt/QtTextMeasurer.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "DesignerHands.h"

namespace clavo::designer::hands {

class EditByHandSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !qApp) GTEST_SKIP() << "needs an X display";
    display_ = openHandsDisplay();
    ASSERT_NE(display_, nullptr);
    dir_ = freshPadForgeFolder(PADFORGE_DIR);
    registry_ = std::make_unique<clavo::Registry>(clavo::RegistryPaths::inFolder((dir_ / "registry").string()));
    setup_.ui = &ui_;
    setup_.programPath = (dir_ / "PadForge").string();
    setup_.registry = registry_.get();
    // Labels that size themselves measure their text, as in PadForge.
    host_.measurer = &measurer_.emplace();
    setup_.host = &host_;
  }
  void TearDown() override {
    if (display_) {
      clavo::x11::testing::expectNothingLeftDown(display_);
      XCloseDisplay(display_);
    }
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Shows the main window and runs `part` as the user, on a thread of its
  // own, while the program's loop runs; the loop ends after it.
  void play(const std::function<void()>& part) {
    main_ = std::make_unique<MainWindow>(setup_);
    ui_.SetParentWidget(main_.get());
    main_->show();
    screen_ = Screen{main_.get()};
    std::thread user([&] {
      if (step("the main window shows", [&] {
            return onGui(
                [&] { return main_->isVisible() && main_->windowHandle()->isExposed() && main_->isActiveWindow(); });
          }))
        part();
      onGui([] {
        while (QWidget* w = QApplication::activePopupWidget()) w->close();
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
      });
      QMetaObject::invokeMethod(
          qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QApplication::exec();
    user.join();
    main_.reset();
  }

  // Waits for a condition; a failure names it and keeps the screen.
  bool step(const std::string& what, const std::function<bool()>& condition) {
    if (eventually(condition)) return true;
    const std::string picture = CLAVO_BUILD_DIR "/padforge-by-hand-failed.png";
    const std::string shown = onGui([&] {
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(picture));
      return Screen::modalText();
    });
    ADD_FAILURE() << "no " << what << (shown.empty() ? "" : ": ") << shown << " (the screen: " << picture << ")";
    return false;
  }

  // The keyboard opened last, as text.
  std::string keyboardText() {
    return onGui([&] {
      auto* k = qobject_cast<KeyboardWindow*>(screen_.window(keyboardPath_));
      return k ? k->Document().GetKeyboard()->SaveToTextString() : std::string("(no keyboard)");
    });
  }
  std::string selected() {
    return onGui([&] { return main_->findChild<QComboBox*>("cbObjectList")->currentText().toStdString(); });
  }
  // Where a point of the design view of the keyboard opened last is on the
  // screen.
  QPoint onView(QPoint p) {
    return onGui([&] {
      QMdiSubWindow* w = screen_.window(keyboardPath_);
      QWidget* v = w ? Screen::designView(w) : nullptr;
      return v ? v->mapToGlobal(p) : QPoint();
    });
  }
  // Opens a copy of the keyboard text as a new keyboard window in front.
  bool openCopy(const std::string& name, const std::string& text) {
    const std::string path = (dir_ / (name + ".kbt")).string();
    clavo::writeFileAtomic(path, text);
    keyboardPath_ = QString::fromStdString(path);
    onGui([&] { main_->Documents().OpenKeyboardFile(path); });
    return step("the keyboard " + name + " in front", [&] {
      return onGui([&] {
        QMdiSubWindow* w = screen_.window(QString::fromStdString(path));
        return w && screen_.mdi()->activeSubWindow() == w && w->isVisible();
      });
    });
  }
  // A double click on a row's value, then a click on the "..." button it
  // shows; false, with a failure recorded, when no button showed.
  bool clickRowButton(const QString& row) {
    hands_.doubleClick(onGui([&] { return screen_.inspectorRow(row); }));
    auto button = [&] { return screen_.inspectorGrid()->findChild<QToolButton*>("ellipsis"); };
    if (!step("the " + row.toStdString() + " row's button", [&] {
          return onGui([&] { return button() && button()->isVisible(); });
        }))
      return false;
    hands_.click(onGui([&] { return centreOf(button()); }));
    return true;
  }
  // A double click on a row's value and a text typed over it (in a line or
  // in a list of values).
  void typeIntoRow(const QString& row, const std::string& text) {
    hands_.doubleClick(onGui([&] { return screen_.inspectorRow(row); }));
    step("the " + row.toStdString() + " row's editor", [&] {
      return onGui([&] {
        QWidget* focus = QApplication::focusWidget();
        return (qobject_cast<QLineEdit*>(focus) || qobject_cast<QComboBox*>(focus)) &&
               screen_.inspectorGrid()->isAncestorOf(focus);
      });
    });
    hands_.key(XK_a, false, true);
    hands_.type(text);
  }

  Display* display_ = nullptr;
  std::filesystem::path dir_;
  std::unique_ptr<clavo::Registry> registry_;
  std::optional<clavo::qt::QtTextMeasurer> measurer_;  // made with the program
  clavo::model::ProgramHost host_;
  clavo::designer::QtDesignerUi ui_;
  clavo::designer::MainWindowSetup setup_;
  std::unique_ptr<MainWindow> main_;
  Screen screen_{nullptr};
  QString keyboardPath_;
  User hands_{nullptr, Program{}};
};

}  // namespace clavo::designer::hands
