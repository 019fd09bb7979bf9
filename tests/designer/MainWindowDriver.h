#pragma once
// Drives PadForge's main window in widget tests: runs what the event loop
// has queued, triggers an action after its update step, drags the mouse.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "MainWindow.h"

namespace clavo::designer::testing {

// Runs posted events and deferred deletes, and what they post in turn.
inline void settleEvents() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Triggers an action, which must be enabled after the update step.
inline void triggerAction(MainWindow& main, ActionId id) {
  QAction* a = main.Action(id);
  main.UpdateActions();
  ASSERT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  a->trigger();
  settleEvents();
}

// A left-button drag with a few moves between.
inline void dragMouse(QWidget* view, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
  QTest::mousePress(view, Qt::LeftButton, mods, from);
  for (int i = 1; i <= 4; ++i) QTest::mouseMove(view, from + (to - from) * i / 4);
  QTest::mouseRelease(view, Qt::LeftButton, mods, to);
}

}  // namespace clavo::designer::testing
