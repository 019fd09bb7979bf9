#pragma once
// A user's hands and eyes on PadForge's real windows on an X display: the
// pointer and the keyboard through XTest, driven from a thread of their own,
// and what the screen shows read on the program's own thread.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "HeldInput.h"
#include "MainWindow.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/vbscript/VBScriptEngine.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace clavo::designer::hands {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Runs f on the program's thread and answers what it answers; the program's
// event loop (or a dialog's, or a menu's) serves it.
template <class F>
auto onGui(F f) {
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
  } else {
    R result{};
    QMetaObject::invokeMethod(qApp, [&] { result = f(); }, Qt::BlockingQueuedConnection);
    return result;
  }
}

inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 60s) {
  const auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

inline QPoint centreOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// The user's hands: the pointer and the keyboard, through XTest. As a user
// looks where the pointer went before pressing, and lets go of a button
// only after the press was felt, the hands wait for the program to see each
// step when they are told how (`Program`); on another program's window they
// do not wait.
struct Program {
  std::function<bool(QPoint)> sawPointerAt;
  std::function<bool(unsigned button)> sawButtonDown;
};

class User {
 public:
  User(Display* d, Program program) : d_(d), program_(std::move(program)) {}

  void moveTo(QPoint p) {
    XTestFakeMotionEvent(d_, -1, p.x(), p.y(), CurrentTime);
    XSync(d_, False);
    if (program_.sawPointerAt) eventually([&] { return program_.sawPointerAt(p); }, 60s);
  }
  void button(unsigned button, bool down) {
    XTestFakeButtonEvent(d_, button, down, CurrentTime);
    XSync(d_, False);
    if (program_.sawButtonDown) eventually([&] { return program_.sawButtonDown(button) == down; }, 60s);
  }
  void click(QPoint p, unsigned which = 1) {
    moveTo(p);
    button(which, true);
    button(which, false);
  }
  void doubleClick(QPoint p) {
    click(p);
    click(p);
  }
  void drag(QPoint from, QPoint to) {
    moveTo(from);
    button(1, true);
    for (int i = 1; i <= 4; ++i) moveTo(from + (to - from) * i / 4);
    button(1, false);
  }
  // One key, with Shift or Ctrl held when asked; everything is let go.
  void key(KeySym sym, bool shift = false, bool ctrl = false) {
    const KeyCode shiftKey = XKeysymToKeycode(d_, XK_Shift_L), ctrlKey = XKeysymToKeycode(d_, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(d_, sym);
    if (shift) XTestFakeKeyEvent(d_, shiftKey, True, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(d_, ctrlKey, True, CurrentTime);
    XTestFakeKeyEvent(d_, code, True, CurrentTime);
    XTestFakeKeyEvent(d_, code, False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(d_, ctrlKey, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(d_, shiftKey, False, CurrentTime);
    XSync(d_, False);
  }
  // Letters, digits and the few signs of a file path.
  void type(const std::string& text) {
    for (char c : text) {
      if (c == '/') key(XK_slash);
      else if (c == '.') key(XK_period);
      else if (c == '-') key(XK_minus);
      else if (std::isupper(static_cast<unsigned char>(c))) key(XStringToKeysym(std::string(1, char(std::tolower(c))).c_str()), true);
      else key(XStringToKeysym(std::string(1, c).c_str()));
    }
  }

 private:
  Display* d_;
  Program program_;
};

// Where the program last saw the pointer move, in screen coordinates; it
// sees the moves of a drag beyond its windows too.
class PointerSeen : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseMove) at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    return QObject::eventFilter(watched, e);
  }
  QPoint at{-1, -1};

  // The program's one watch, made on first use (on the program's thread).
  static PointerSeen& of(QCoreApplication& app) {
    for (QObject* c : app.children())
      if (auto* seen = dynamic_cast<PointerSeen*>(c)) return *seen;
    auto* seen = new PointerSeen(&app);
    app.installEventFilter(seen);
    return *seen;
  }
};

// The hands on PadForge itself: they wait until it has seen the pointer
// arrive (the widget there knows the pointer is over it, or a drag's move
// reached it there) and a button go down or up.
inline User padForgeHands(Display* d) {
  onGui([] { PointerSeen::of(*qApp); });
  return User(d, Program{[](QPoint p) {
                           return onGui([p] {
                             QWidget* w = QApplication::widgetAt(p);
                             return (w && w->underMouse()) || PointerSeen::of(*qApp).at == p;
                           });
                         },
                         [](unsigned button) {
                           const Qt::MouseButton b = button == 1 ? Qt::LeftButton : Qt::RightButton;
                           return onGui([b] { return bool(QGuiApplication::mouseButtons() & b); });
                         }});
}

// What the user sees of PadForge, read on its thread.
struct Screen {
  MainWindow* main;

  QMdiArea* mdi() const { return main->findChild<QMdiArea*>(); }
  QMdiSubWindow* window(const QString& titleStart) const {
    for (QMdiSubWindow* w : mdi()->subWindowList())
      if (w->windowTitle().startsWith(titleStart)) return w;
    return nullptr;
  }
  QPoint toolButton(const char* action) const {
    for (QToolBar* bar : main->findChildren<QToolBar*>())
      if (QWidget* b = bar->widgetForAction(main->findChild<QAction*>(action))) return centreOf(b);
    return {};
  }
  // The design view of a keyboard window or caption editor.
  static QWidget* designView(QMdiSubWindow* w) {
    for (QWidget* c : w->findChildren<QWidget*>())
      if (QString(c->metaObject()->className()) == "clavo::designer::DesignView") return c;
    return nullptr;
  }
  template <class T>
  static T* childWithText(QWidget* w, const QString& text) {
    for (T* c : w->findChildren<T*>())
      if (c->text() == text) return c;
    return nullptr;
  }
  // Where an item of the open menu is.
  static QPoint menuItem(const QString& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return {};
    for (QAction* a : menu->actions())
      if (a->text() == text && a->isVisible()) return menu->mapToGlobal(menu->actionGeometry(a).center());
    return {};
  }
  // The value cell of a row of the inspector's properties, by its name.
  QModelIndex inspectorCell(const QString& name) const {
    QAbstractItemModel* rows = inspectorGrid()->model();
    for (int r = 0; r < rows->rowCount(); ++r)
      if (rows->index(r, 0).data().toString() == name) return rows->index(r, 1);
    return {};
  }
  QTreeView* inspectorGrid() const { return main->findChild<QWidget*>("peProp")->findChild<QTreeView*>(); }
  QPoint inspectorRow(const QString& name) const {
    const QModelIndex cell = inspectorCell(name);
    if (!cell.isValid()) return {};
    return inspectorGrid()->viewport()->mapToGlobal(inspectorGrid()->visualRect(cell).center());
  }
  // Any box or dialog in front, and its text, for the report.
  static std::string modalText() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) return box->text().toStdString();
    return modal ? modal->windowTitle().toStdString() : std::string();
  }
};

// Waits for what the screen must show; when it never shows, records a
// failure naming it (and any box in front) with a picture of the screen
// saved at `shot`.
inline bool expectShown(const char* what, const std::function<bool()>& condition, const std::string& shot,
                        std::chrono::milliseconds timeout = 60s) {
  if (eventually(condition, timeout)) return true;
  const std::string shown = onGui([&] {
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(shot));
    return Screen::modalText();
  });
  ADD_FAILURE() << "no " << what << (shown.empty() ? "" : ": ") << shown << " (the screen: " << shot << ")";
  return false;
}

// Types a path into the file dialog in front and presses Enter until the
// dialog goes (Enter may first take a completion). False, with a failure
// recorded, when no dialog came or it stayed.
inline bool typeIntoFileDialog(User& hands, const std::string& path, const std::string& shot) {
  auto fileDialog = [] { return onGui([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); }); };
  if (!expectShown("the file dialog", [&] { return fileDialog() != nullptr; }, shot)) return false;
  auto nameField = [] { return QApplication::activeModalWidget()->findChild<QLineEdit*>("fileNameEdit"); };
  hands.click(onGui([&] { return centreOf(nameField()); }));
  // The name as typed: typed again over what the field shows until it
  // shows just that.
  const QString wanted = QString::fromStdString(path);
  for (int tries = 0; tries < 3 && onGui([&] { return nameField()->text(); }) != wanted; ++tries) {
    hands.key(XK_a, false, true);
    hands.type(path);
    eventually([&] { return onGui([&] { return nameField()->text() == wanted; }); }, 5s);
  }
  for (int tries = 0; tries < 3; ++tries) {
    hands.key(XK_Return);
    if (eventually([&] { return fileDialog() == nullptr; }, 5s)) return true;
  }
  return expectShown("the file dialog closed", [] { return false; }, shot, 0ms);
}

// The display the hands work on, with no button or key that an earlier
// program left down; null without one. X errors of windows that went
// meanwhile are not the test's.
inline Display* openHandsDisplay() {
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(nullptr);
  if (display) clavo::x11::testing::releaseInputLeftBefore(display);
  return display;
}

// An empty folder of this test process for a PadForge, holding the shipped
// options and defaults from `shippedDir`.
inline std::filesystem::path freshPadForgeFolder(const std::string& shippedDir) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path("/tmp") / ("padforge-by-hand-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* shipped : {"PadForge.opt", "PadForge.def"}) fs::copy_file(fs::path(shippedDir) / shipped, dir / shipped);
  return dir;
}

// A test program's main: the program's windows run on the X display, as
// PadForge's do (without a display the tests skip).
inline int runOnDisplay(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "xcb");
  std::unique_ptr<QApplication> app;
  if (std::getenv("DISPLAY")) {
    clavo::model::RegisterKeyboardClasses();
    clavo::designer::RegisterDesignerClasses();
    clavo::vbscript::registerEngine();
    app = std::make_unique<QApplication>(argc, argv);
  }
  return RUN_ALL_TESTS();
}

}  // namespace clavo::designer::hands
