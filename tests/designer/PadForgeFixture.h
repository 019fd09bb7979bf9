/*
 * A test fixture opens the main window in its constructor and drives the active keyboard window
 * through QTest mouse events on its view. Helpers settle pending events, trigger actions, and
 * gather the names of selected or all objects. contextCommand walks a context menu by a
 * slash-separated path. Helpers that use view() or active() need a keyboard window to be active.
 */
#pragma once
// The fixture of the widget tests: PadForge's main window (see
// MainWindowFixture) opened at once, and helpers that drive the active
// keyboard window with QTest events.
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

class PadForgeTest : public MainWindowFixture {
 protected:
  PadForgeTest() { openMainWindow(); }

  static void settle() { settleEvents(); }
  void run(ActionId id) { triggerAction(*main_, id); }
  // Dereferences the active keyboard window without checking it, so one must be open and active.
  KeyboardWindow& active() { return *main_->Windows().GetActiveKeyboard(); }
  QWidget* view() { return &active().View(); }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) { dragMouse(view(), from, to, mods); }
  void click(QPoint at, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(view(), Qt::LeftButton, mods, at);
  }
  std::vector<std::string> selectedNames() { return namesOf(active().Document().Selection().Objects()); }
  std::vector<std::string> allNames() { return namesOf(active().Document().AllObjects()); }
  // Each path part picks a menu action by its text. Parts before the last open submenus, and the
  // last part is triggered. If several actions share a text, the later one is taken.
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
        // The menu is hidden before the action runs, so it is closed while the command works.
        menu->hide();
        found->trigger();
      }
    }
    if (window) window->ContextMenu()->hide();
    settle();
  }

};

}  // namespace clavo::designer::testing
