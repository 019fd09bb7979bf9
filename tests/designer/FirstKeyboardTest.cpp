// A new user's first keyboard, end to end on a real X display. PadForge's
// real windows are driven only through input that the X server delivers
// (XTest), from a thread of its own, as a user at the screen drives them:
// New; three keys drawn; the first one's caption "Hi" given through the
// caption editor and the inspector; its keystrokes H and I recorded in the
// keystroke editor; saved as text, closed and opened again; Run; a click on
// the key in the Tapdeck preview types "hi" into the client with the focus.
// The session bus knows no runtime at first: Run registers the Tapdeck built
// here. The thread only reads the windows (where a button is, what a window
// is called) on the program's own thread, and writes screenshots of the
// main window with the keyboard, of the caption editor with the label's rows
// and of the screen with the preview into the build folder.
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "DBusPreviewPort.h"
#include "HeldInput.h"
#include "KeyProbeWindow.h"
#include "MainWindow.h"
#include "QtDesignerUi.h"
#include "clavo/automation/SoftkeysProxy.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/platform/Stream.h"
#include "clavo/vbscript/VBScriptEngine.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "DesignerHands.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace clavo::designer::hands;
using clavo::designer::hands::Screen;  // not Xlib's
namespace fs = std::filesystem;


Window windowProperty(Display* d, Window w, const char* property, Atom type) {
  Atom actual;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window value = None;
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, 4096, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count >= 1)
    value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

// The top-level X window of the process `pid` that the window manager lists
// under `name`, else None. A window of another program of the same name
// (one left over by an earlier test) is never taken for it.
Window clientOf(Display* d, pid_t pid, const std::string& name) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = None;
  if (pid > 0 &&
      XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 4096, False,
                         XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data) {
    auto* ids = reinterpret_cast<Window*>(data);
    for (unsigned long i = 0; i < count && found == None; ++i) {
      if (pid_t(windowProperty(d, ids[i], "_NET_WM_PID", XA_CARDINAL)) != pid) continue;
      char* title = nullptr;
      if (XFetchName(d, ids[i], &title) && title) {
        if (name == title) found = ids[i];
        XFree(title);
      }
    }
  }
  if (data) XFree(data);
  return found;
}

// The runtime serving the preview (the one the bus started for it), 0
// while there is none.
pid_t previewRuntime(const clavo::designer::DBusPreviewPort& preview) {
  if (!preview.Runtime()) return 0;
  const QDBusReply<uint> pid =
      QDBusConnection::sessionBus().interface()->servicePid(QString::fromStdString(preview.Runtime()->ServerName()));
  return pid.isValid() ? pid_t(pid.value()) : 0;
}

bool processGone(pid_t pid) {
  return pid <= 0 || kill(pid, 0) != 0 || [&] {
    std::string stat = clavo::readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
  }();
}

class FirstKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !qApp || !std::getenv("DBUS_SESSION_BUS_ADDRESS") || !std::getenv("CLAVO_REGISTRY_DIR"))
      GTEST_SKIP() << "needs an X display and the private bus of tests/automation/private-bus.sh";
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    clavo::x11::testing::releaseInputLeftBefore(display_);
    // The runtime the bus starts shows on this display, and its leaks are
    // judged as the runtime's tests judge them.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> activation{{"QT_QPA_PLATFORM", "xcb"}, {"LSAN_OPTIONS", "suppressions=" LSAN_SUPPRESSIONS}};
    QDBusMessage update = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "UpdateActivationEnvironment");
    update << QVariant::fromValue(activation);
    ASSERT_EQ(QDBusConnection::sessionBus().call(update).type(), QDBusMessage::ReplyMessage);

    // A program folder of its own with what the build ships beside
    // PadForge; the files typed into the dialogs lie in it too.
    dir_ = fs::path("/tmp") / ("padforge-first-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* shipped : {"PadForge.opt", "PadForge.def"})
      fs::copy_file(fs::path(PADFORGE_DIR) / shipped, dir_ / shipped);
    fs::copy(fs::path(PADFORGE_DIR) / "guide", dir_ / "guide");
  }
  void TearDown() override {
    // A preview still running ends as a session ends it (it lets go of the
    // keys it holds); one that does not is killed.
    if (tapdeck_ > 0 && !processGone(tapdeck_)) {
      kill(tapdeck_, SIGTERM);
      kill(tapdeck_, SIGCONT);
      if (!eventually([&] { return processGone(tapdeck_); }, 60s)) {
        ADD_FAILURE() << "the preview did not end on SIGTERM";
        kill(tapdeck_, SIGKILL);
        eventually([&] { return processGone(tapdeck_); }, 20s);
      }
    }
    if (display_) {
      clavo::x11::testing::expectNothingLeftDown(display_);
      XCloseDisplay(display_);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  Display* display_ = nullptr;
  fs::path dir_;
  pid_t tapdeck_ = 0;
};


TEST_F(FirstKeyboard, ANewUserMakesAKeyboardThatTypesHi) {
  using clavo::designer::MainWindow;
  clavo::designer::QtDesignerUi ui;
  const std::string program = (dir_ / "PadForge").string();
  clavo::designer::DBusPreviewPort preview(clavo::designer::RuntimeProgramPath(program));
  clavo::designer::MainWindowSetup setup;
  setup.ui = &ui;
  setup.preview = &preview;
  setup.programPath = program;
  auto main = std::make_unique<MainWindow>(setup);
  ui.SetParentWidget(main.get());
  main->show();
  const Screen screen{main.get()};
  const std::string saved = (dir_ / "hi.kbt").string();

  std::atomic<bool> done = false;
  std::thread user([&] {
    User hands = padForgeHands(display_);
    User elsewhere(display_, {});  // on the preview: another program
    auto step = [&](const char* what, const std::function<bool()>& condition, std::chrono::milliseconds t = 60s) {
      return expectShown(what, condition, CLAVO_BUILD_DIR "/padforge-first-keyboard-failed.png", t);
    };
    auto run = [&] {
      if (!step("the main window shows", [&] {
            return onGui([&] { return main->isVisible() && main->windowHandle()->isExposed() && main->isActiveWindow(); });
          }))
        return;
      // New.
      hands.click(onGui([&] { return screen.toolButton("FileNew"); }));
      if (!step("a new keyboard window", [&] {
            return onGui([&] {
              QMdiSubWindow* w = screen.window("Keyboard1");
              return w && screen.mdi()->activeSubWindow() == w && w->isVisible();
            });
          }))
        return;
      const QRect view = onGui([&] {
        QWidget* v = Screen::designView(screen.window("Keyboard1"));
        return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
      });
      // Three keys, each with the key tool.
      for (int i = 0; i < 3; ++i) {
        hands.click(onGui([&] { return screen.toolButton("ToolsKey"); }));
        if (!step("the key tool", [&] { return onGui([&] { return main->findChild<QAction*>("ToolsKey")->isChecked(); }); }))
          return;
        hands.drag(view.topLeft() + QPoint(20 + 70 * i, 20), view.topLeft() + QPoint(70 + 70 * i, 70));
        const QString name = QString("Key%1").arg(i + 1);
        if (!step("a key drawn", [&] {
              return onGui([&] { return main->findChild<QComboBox*>("cbObjectList")->currentText() == name + " (TKey)"; });
            }))
          return;
      }
      const QPoint key1 = view.topLeft() + QPoint(45, 45);

      // The caption: a label in the caption editor, its text in the
      // inspector.
      hands.click(key1, 3);
      if (!step("the context menu", [&] { return onGui([] { return !Screen::menuItem("Edit caption...").isNull(); }); }))
        return;
      hands.click(onGui([] { return Screen::menuItem("Edit caption..."); }));
      if (!step("the caption editor", [&] {
            return onGui([&] {
              QMdiSubWindow* w = screen.window("Key1 Caption editor");
              return w && screen.mdi()->activeSubWindow() == w;
            });
          }))
        return;
      const QRect caption = onGui([&] {
        QWidget* v = Screen::designView(screen.window("Key1 Caption editor"));
        return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
      });
      hands.click(onGui([&] { return screen.toolButton("ToolsLabel"); }));
      if (!step("the label tool", [&] { return onGui([&] { return main->findChild<QAction*>("ToolsLabel")->isChecked(); }); }))
        return;
      hands.drag(caption.topLeft() + QPoint(caption.width() / 5, caption.height() / 3),
                 caption.topLeft() + QPoint(caption.width() * 4 / 5, caption.height() * 2 / 3));
      if (!step("the label in the inspector", [&] {
            return onGui([&] {
              return main->findChild<QComboBox*>("cbObjectList")->currentText() == "Label1 (TLabel)" &&
                     !screen.inspectorRow("Text").isNull();
            });
          }))
        return;
      hands.doubleClick(onGui([&] { return screen.inspectorRow("Text"); }));
      if (!step("the text row's editor", [&] {
            return onGui([&] {
              QWidget* focus = QApplication::focusWidget();
              return qobject_cast<QLineEdit*>(focus) && screen.inspectorGrid()->isAncestorOf(focus);
            });
          }))
        return;
      hands.key(XK_a, false, true);
      hands.type("Hi");
      hands.key(XK_Return);
      if (!step("the label reads Hi", [&] {
            return onGui([&] { return screen.inspectorCell("Text").data().toString() == "Hi"; });
          }))
        return;
      onGui([&] { main->grab().save(CLAVO_BUILD_DIR "/padforge-first-keyboard-caption.png"); });
      hands.click(onGui([&] {
        return centreOf(Screen::childWithText<QPushButton>(screen.window("Key1 Caption editor"), "OK"));
      }));
      if (!step("the caption editor closed", [&] { return onGui([&] { return !screen.window("Key1 Caption editor"); }); }))
        return;

      // The keystrokes, recorded from the keyboard.
      hands.click(key1, 3);
      if (!step("the context menu", [&] { return onGui([] { return !Screen::menuItem("Edit keystrokes...").isNull(); }); }))
        return;
      hands.click(onGui([] { return Screen::menuItem("Edit keystrokes..."); }));
      if (!step("the keystroke editor", [&] { return onGui([&] { return screen.window("Keystrokes editor") != nullptr; }); }))
        return;
      auto editorChild = [&](auto find) { return onGui([&] { return find(screen.window("Keystrokes editor")); }); };
      // The tree takes the focus, so the editor hears the keys.
      hands.click(editorChild([](QMdiSubWindow* w) { return centreOf(w->findChild<QTreeWidget*>()); }));
      hands.click(editorChild([](QMdiSubWindow* w) { return centreOf(Screen::childWithText<QToolButton>(w, "Record")); }));
      if (!step("recording", [&] {
            return editorChild([](QMdiSubWindow* w) { return Screen::childWithText<QToolButton>(w, "Stop")->isEnabled(); });
          }))
        return;
      hands.key(XK_h);
      hands.key(XK_i);
      auto treeTexts = [&] {
        return editorChild([](QMdiSubWindow* w) {
          QStringList texts;
          for (QTreeWidgetItemIterator it(w->findChild<QTreeWidget*>()); *it; ++it) texts << (*it)->text(0);
          return texts;
        });
      };
      if (!step("H and I recorded", [&] { return treeTexts().filter(QRegularExpression("^(H|I)$")).size() == 2; }))
        return;
      hands.click(editorChild([](QMdiSubWindow* w) { return centreOf(Screen::childWithText<QToolButton>(w, "Stop")); }));
      hands.click(editorChild([](QMdiSubWindow* w) { return centreOf(Screen::childWithText<QPushButton>(w, "OK")); }));
      if (!step("the keystroke editor closed", [&] { return onGui([&] { return !screen.window("Keystrokes editor"); }); }))
        return;

      // Save as text: the name typed into the save dialog.
      const std::string failedShot = CLAVO_BUILD_DIR "/padforge-first-keyboard-failed.png";
      hands.click(onGui([&] { return screen.toolButton("FileSaveAs"); }));
      if (!typeIntoFileDialog(hands, saved, failedShot)) return;
      if (!step("saved", [&] { return fs::exists(saved) && onGui([&] { return screen.window(QString::fromStdString(saved)) != nullptr; }); }))
        return;
      // The file holds the caption and the two keystrokes of the first key.
      const std::string file = clavo::readFile(saved);
      const size_t first = file.find("object Key1: TqnKBKey");
      const std::string firstKey = file.substr(first, file.find("object Key2: TqnKBKey") - first);
      EXPECT_NE(firstKey.find("'Hi'"), std::string::npos) << firstKey;
      // The caption's label lets the key show through, in the keyboard's
      // caption font.
      const std::string label = firstKey.substr(firstKey.find("object Label1: TqnKBLabel"));
      EXPECT_NE(label.find("Transparent = True"), std::string::npos) << label;
      EXPECT_NE(label.find("Font.Height = -16"), std::string::npos) << label;
      EXPECT_TRUE(std::regex_search(firstKey, std::regex("VirtualKey = 72[^]*VirtualKey = 73"))) << firstKey;

      // Close, from the File menu.
      hands.click(onGui([&] {
        QMenuBar* bar = main->menuBar();
        for (QAction* a : bar->actions())
          if (a->text() == "&File") return bar->mapToGlobal(bar->actionGeometry(a).center());
        return QPoint();
      }));
      if (!step("the File menu", [&] { return onGui([] { return !Screen::menuItem("&Close").isNull(); }); })) return;
      hands.click(onGui([] { return Screen::menuItem("&Close"); }));
      if (!step("closed", [&] { return onGui([&] { return screen.window(QString::fromStdString(saved)) == nullptr; }); }))
        return;

      // Open it again.
      hands.click(onGui([&] { return screen.toolButton("FileOpen"); }));
      if (!typeIntoFileDialog(hands, saved, failedShot)) return;
      if (!step("opened again", [&] { return onGui([&] { return screen.window(QString::fromStdString(saved)) != nullptr; }); }))
        return;
      onGui([&] { main->grab().save(CLAVO_BUILD_DIR "/padforge-first-keyboard.png"); });

      // Run: the preview shows the keyboard.
      hands.click(onGui([&] { return screen.toolButton("FileRun"); }));
      Window tapdeck = None;
      int x = 0, y = 0;
      // Shown, and placed: it comes up at a place of its own and then goes
      // to its corner of the screen.
      if (!step("the Tapdeck preview", [&] {
            if (tapdeck_ <= 0) tapdeck_ = onGui([&] { return previewRuntime(preview); });
            tapdeck = clientOf(display_, tapdeck_, "Tapdeck 3.0");
            XWindowAttributes a{};
            if (tapdeck == None || !XGetWindowAttributes(display_, tapdeck, &a) || a.map_state != IsViewable) return false;
            Window child;
            XTranslateCoordinates(display_, tapdeck, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
            return x >= 0 && y >= 0 && x + a.width <= DisplayWidth(display_, DefaultScreen(display_)) &&
                   y + a.height <= DisplayHeight(display_, DefaultScreen(display_));
          }, 90s))
        return;
      // Key1 as the saved file places it.
      const std::string text = clavo::readFile(saved);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(text, m, std::regex("object Key1: TqnKBKey\\s+pLeft = (\\d+)\\s+pTop = (\\d+)\\s+"
                                                        "sHeight = (\\d+)\\s+sWidth = (\\d+)")));
      const QPoint keyInPreview(x + std::stoi(m[1]) + std::stoi(m[4]) / 2, y + std::stoi(m[2]) + std::stoi(m[3]) / 2);

      // A client with the focus, then a click on the key.
      auto probe = clavo::x11::KeyProbeWindow::open();
      ASSERT_TRUE(probe);
      std::string typed;
      auto typedNow = [&] {
        probe->drain(5ms);
        typed.clear();
        for (const clavo::x11::ProbeKeyEvent& e : probe->events())
          if (e.press) typed += e.text;
        return typed;
      };
      int clicks = 0;
      do {
        elsewhere.click(keyInPreview);
        ++clicks;
      } while (!eventually([&] { return !typedNow().empty(); }, 60s) && clicks < 5);
      step("hi typed into the client", [&] { return typedNow() == "hi"; });
      EXPECT_EQ(typed, "hi");
      EXPECT_EQ(clicks, 1);
      onGui([] { QGuiApplication::primaryScreen()->grabWindow(0).save(CLAVO_BUILD_DIR "/padforge-first-keyboard-preview.png"); });

      // Close runtime lets the preview go.
      hands.click(onGui([&] { return screen.toolButton("FileCloseRuntime"); }));
      step("the preview ended", [&] { return processGone(tapdeck_); });
    };
    run();
    // Whatever is left open goes, and the program's loop ends.
    onGui([] {
      while (QWidget* w = QApplication::activePopupWidget()) w->close();
      while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    done = true;
    // (quit would close the windows first, with their questions.)
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  });
  QApplication::exec();
  user.join();
  EXPECT_TRUE(done);
  main.reset();
}

}  // namespace

int main(int argc, char** argv) { return clavo::designer::hands::runOnDisplay(argc, argv); }
