#pragma once
// The one QApplication of the Qt tests, created on first use and left to
// the process's end (Qt's own teardown at exit would run after its
// platform is gone).
#include <QApplication>

namespace clavo::designlib::qt {

inline void app() {
  static int argc = 1;
  static char name[] = "designlib_qt_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

}  // namespace clavo::designlib::qt
