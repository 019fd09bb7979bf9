// Editing a keyboard as a user does, on PadForge's real windows on an X
// display, driven only through XTest from a thread of its own: what a drag
// does after an editor or a menu was used, drawing and clicking on the pages
// of a page control, and Save as. Each test writes a picture of the main
// window into the build folder.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HeldInput.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "QtDesignerUi.h"
#include "editors/ScaleDialog.h"
#include "clavo/model/controls/Control.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/platform/Stream.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "DesignerHands.h"

namespace {

using namespace clavo::designer::hands;
using clavo::designer::hands::Screen;  // not Xlib's
using clavo::designer::MainWindow;
namespace fs = std::filesystem;

// An object of the active keyboard as the user sees it.
struct Seen {
  std::string parent;
  QRect bounds;
  bool showing = false;
};

// One user at PadForge: the hands, the screen, and the steps that wait for
// it. Every answer is read on the program's thread.
struct Session {
  MainWindow* main;
  User& hands;
  Screen screen;
  std::string failedShot;
  // The keyboard window the user made and works in.
  QPointer<clavo::designer::KeyboardWindow> window = nullptr;

  bool step(const char* what, const std::function<bool()>& condition) {
    return expectShown(what, condition, failedShot);
  }
  // Clicks a tool bar button and waits until its action is checked.
  bool pickTool(const char* action) {
    hands.click(onGui([&] { return screen.toolButton(action); }));
    return step(action, [&] { return onGui([&] { return main->findChild<QAction*>(action)->isChecked(); }); });
  }
  // New keyboard: answers where its design view lies on the screen.
  QRect newKeyboard() {
    hands.click(onGui([&] { return screen.toolButton("FileNew"); }));
    if (!step("a new keyboard window", [&] { return onGui([&] { return main->Windows().GetActiveKeyboard() != nullptr; }); }))
      return {};
    return onGui([&] {
      window = main->Windows().GetActiveKeyboard();
      QWidget* v = &window->View();
      return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
    });
  }
  // Right-click at a point, then the items of the context menu and its
  // submenus in turn (a submenu opens as the pointer rests on it).
  bool contextCommand(QPoint at, const std::vector<QString>& path) {
    hands.click(at, 3);
    for (size_t i = 0; i < path.size(); ++i) {
      const QString item = path[i];
      if (!step(item.toUtf8().constData(), [&] { return onGui([&] { return !Screen::menuItem(item).isNull(); }); }))
        return false;
      const QPoint where = onGui([&] { return Screen::menuItem(item); });
      if (i + 1 < path.size())
        hands.moveTo(where);
      else
        hands.click(where);
    }
    return step("the menu closed", [] { return onGui([] { return !QApplication::activePopupWidget(); }); });
  }
  // Picks the key tool and draws a 50 x 50 key at a point of the design
  // view; true once the key called `name` is there.
  bool drawKey(const QRect& view, QPoint at, const std::string& name) {
    if (!pickTool("ToolsKey")) return false;
    hands.drag(view.topLeft() + at, view.topLeft() + at + QPoint(50, 50));
    return step(name.c_str(), [&] { return objects().count(name) == 1; });
  }
  // Waits for an editor window, then closes it with one of its buttons.
  bool closeEditor(const QString& window, const QString& button) {
    if (!step("the editor", [&] { return onGui([&] { return screen.window(window) != nullptr; }); })) return false;
    hands.click(onGui([&] { return centreOf(Screen::childWithText<QPushButton>(screen.window(window), button)); }));
    return step("the editor closed", [&] { return onGui([&] { return !screen.window(window); }); });
  }
  // The items of the open menu that carry a check mark.
  static QStringList checkedItems() {
    QStringList out;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      for (QAction* a : menu->actions())
        if (a->isChecked()) out << a->text();
    return out;
  }
  std::map<std::string, Seen> objects() {
    return onGui([&] {
      std::map<std::string, Seen> out;
      if (!window) return out;
      for (clavo::model::TControl* c : window->Document().AllObjects()) {
        const clavo::Rect r = c->BoundsRect();
        out[c->Name()] = Seen{c->Parent() ? c->Parent()->Name() : std::string(),
                              QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), c->Showing()};
      }
      return out;
    });
  }
  // The keyboard itself: its name and client size.
  std::pair<std::string, QSize> keyboard() {
    return onGui([&] {
      if (!window) return std::pair(std::string(), QSize());
      const clavo::model::TqnKBSurface* root = window->Document().GetSurface();
      return std::pair(root->Name(), QSize(root->ClientWidth(), root->ClientHeight()));
    });
  }
  std::vector<std::string> selected() {
    return onGui([&] {
      std::vector<std::string> out;
      if (!window) return out;
      for (clavo::model::TControl* c : window->Document().Selection().Objects())
        out.push_back(c->Name());
      return out;
    });
  }
  void screenshot(const std::string& path) { onGui([&] { main->grab().save(QString::fromStdString(path)); }); }
};

class ByHand : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !qApp || !std::getenv("CLAVO_REGISTRY_DIR"))
      GTEST_SKIP() << "needs an X display and the private folders of tests/automation/private-bus.sh";
    display_ = openHandsDisplay();
    ASSERT_NE(display_, nullptr);
    dir_ = freshPadForgeFolder(PADFORGE_DIR);
  }
  void TearDown() override {
    if (display_) {
      clavo::x11::testing::expectNothingLeftDown(display_);
      XCloseDisplay(display_);
    }
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Shows PadForge and runs the user's part on a thread of its own while
  // the program's loop runs; a picture of the main window is left at
  // `shot` when the part is done.
  void drive(const std::string& shot, const std::function<void(Session&)>& part) {
    clavo::designer::QtDesignerUi ui;
    clavo::designer::MainWindowSetup setup;
    setup.ui = &ui;
    setup.programPath = (dir_ / "PadForge").string();
    auto main = std::make_unique<MainWindow>(setup);
    ui.SetParentWidget(main.get());
    main->show();
    std::thread user([&] {
      User hands = padForgeHands(display_);
      Session s{main.get(), hands, Screen{main.get()}, CLAVO_BUILD_DIR "/padforge-by-hand-failed.png"};
      if (s.step("the main window shows", [&] {
            return onGui([&] { return main->isVisible() && main->windowHandle()->isExposed() && main->isActiveWindow(); });
          }))
        part(s);
      s.screenshot(shot);
      // Whatever is left open goes, and the program's loop ends.
      onGui([] {
        while (QWidget* w = QApplication::activePopupWidget()) w->close();
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
      });
      QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QApplication::exec();
    user.join();
    // No questions about unsaved keyboards as the windows close.
    for (clavo::designer::KeyboardWindow* w : main->Windows().KeyboardWindows()) w->Document().RecordSavedImage();
    main.reset();
  }

  Display* display_ = nullptr;
  fs::path dir_;
};

// After an editor is closed, the next drag on empty keyboard acts where the
// pointer is: the key tool draws a key there and the select tool draws a
// band; the key that was edited stays where it was.
TEST_F(ByHand, ADragAfterAnEditorClosesActsWhereThePointerIs) {
  struct Case {
    QString command, window, button;
  };
  const Case cases[] = {
      {"Edit caption...", "Key1 Caption editor", "OK"},
      {"Edit caption...", "Key1 Caption editor", "Cancel"},
      {"Edit keystrokes...", "Keystrokes editor", "OK"},
      {"Edit keystrokes...", "Keystrokes editor", "Cancel"},
  };
  drive(CLAVO_BUILD_DIR "/padforge-drag-after-editor.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.drawKey(view, {20, 20}, "Key1")) return;
    const QRect key1 = s.objects()["Key1"].bounds;
    const QPoint onKey1 = view.topLeft() + key1.center();
    int drawn = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE((c.command + " " + c.button).toStdString());
      if (!s.contextCommand(onKey1, {c.command}) || !s.closeEditor(c.window, c.button)) return;

      // The key tool draws on empty keyboard.
      const QPoint at(20 + 60 * drawn, 120);
      const std::string name = "Key" + std::to_string(++drawn);
      if (!s.drawKey(view, at, name)) return;
      EXPECT_EQ(s.objects()[name].bounds.topLeft(), at);
      EXPECT_EQ(s.objects()["Key1"].bounds, key1);

      // The select tool draws a band on empty keyboard: nothing moves and
      // the keyboard alone is selected.
      if (!s.contextCommand(onKey1, {c.command}) || !s.closeEditor(c.window, c.button)) return;
      s.hands.drag(view.topLeft() + QPoint(300, 190), view.topLeft() + QPoint(360, 230));
      if (!s.step("the keyboard selected", [&] { return s.selected() == std::vector<std::string>{s.keyboard().first}; }))
        return;
      EXPECT_EQ(s.objects()["Key1"].bounds, key1);
      EXPECT_EQ(s.objects()[name].bounds.topLeft(), at);
    }
  });
}

// A key dragged past the keyboard's edge stops at the edge.
TEST_F(ByHand, AKeyDraggedPastTheEdgeStopsThere) {
  drive(CLAVO_BUILD_DIR "/padforge-drag-to-edge.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.drawKey(view, {200, 100}, "Key1")) return;
    const QRect before = s.objects()["Key1"].bounds;
    const QSize keyboard = s.keyboard().second;
    // Right and down, beyond the window: the pointer stays captured.
    s.hands.drag(view.topLeft() + before.center(), view.topLeft() + before.center() + QPoint(400, 300));
    if (!s.step("Key1 moved", [&] { return s.objects()["Key1"].bounds != before; })) return;
    const QRect right = s.objects()["Key1"].bounds;
    EXPECT_EQ(right.size(), before.size());
    EXPECT_EQ(right.right() + 1, keyboard.width());
    EXPECT_EQ(right.bottom() + 1, keyboard.height());
    // Left and up past the other edges.
    s.hands.drag(view.topLeft() + right.center(), view.topLeft() + right.center() - QPoint(600, 400));
    if (!s.step("Key1 at the top left", [&] { return s.objects()["Key1"].bounds.topLeft() == QPoint(0, 0); })) return;
  });
}

// The page shown takes what is drawn and its objects are what a click
// selects; the Select page menu checks the page shown; Ctrl+X cuts the key
// clicked, never a hidden page.
TEST_F(ByHand, DrawingAndClickingActOnThePageShown) {
  drive(CLAVO_BUILD_DIR "/padforge-pages.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.pickTool("ToolsPageControl")) return;
    s.hands.drag(view.topLeft() + QPoint(10, 10), view.topLeft() + QPoint(400, 220));
    if (!s.step("a page control", [&] { return s.objects().count("PageControl1") == 1; })) return;
    for (const char* page : {"Page1", "Page2"}) {
      s.hands.click(onGui([&] { return s.screen.toolButton("ToolsNewPage"); }));
      if (!s.step(page, [&] { return s.objects().count(page) == 1; })) return;
    }
    const QPoint empty = view.topLeft() + QPoint(300, 150);
    struct Case {
      QString page;       // chosen in the Select page menu
      QString shownFirst;  // the page the menu checks as it opens
      QPoint keyAt;       // where a key is drawn on it
    };
    const Case cases[] = {{"Page2", "Page2", {40, 40}}, {"Page1", "Page2", {120, 40}}, {"Page2", "Page1", {200, 40}}};
    std::map<std::string, std::string> keyPage;  // each key drawn and the page it went to
    for (const Case& c : cases) {
      SCOPED_TRACE(c.page.toStdString());
      s.hands.click(empty, 3);
      if (!s.step("Select page", [&] { return onGui([] { return !Screen::menuItem("Select page").isNull(); }); })) return;
      s.hands.moveTo(onGui([] { return Screen::menuItem("Select page"); }));
      if (!s.step("the pages", [&] { return onGui([&] { return !Screen::menuItem(c.page).isNull(); }); })) return;
      EXPECT_EQ(onGui([] { return Session::checkedItems(); }), QStringList{c.shownFirst});
      s.hands.click(onGui([&] { return Screen::menuItem(c.page); }));
      const std::string page = c.page.toStdString();
      if (!s.step("the page shown", [&] { return s.objects()[page].showing; })) return;

      const std::string key = "Key" + std::to_string(keyPage.size() + 1);
      if (!s.drawKey(view, c.keyAt, key)) return;
      EXPECT_EQ(s.objects()[key].parent, page);
      EXPECT_TRUE(s.objects()[key].showing);
      keyPage[key] = page;

      // A click on each key of the page shown selects it.
      for (const auto& drawn : keyPage) {
        if (drawn.second != page) continue;
        const std::string& name = drawn.first;
        const std::map<std::string, Seen> all = s.objects();
        const QRect onPage = all.at(name).bounds.translated(all.at("PageControl1").bounds.topLeft());
        s.hands.click(view.topLeft() + onPage.center());
        EXPECT_TRUE(s.step("the key selected", [&] { return s.selected() == std::vector<std::string>{name}; }))
            << name;
      }
    }
    // The last key clicked (Key3 on Page2) is cut; both pages stay.
    s.hands.key(XK_x, false, true);
    if (!s.step("Key3 cut", [&] { return s.objects().count("Key3") == 0; })) return;
    for (const char* kept : {"Page1", "Page2", "Key1", "Key2"}) EXPECT_EQ(s.objects().count(kept), 1u) << kept;
  });
}

// The inspector from the keyboard alone: F2 and Enter open the current
// row's value editor, Enter writes the value, Escape drops what was typed;
// a row set in a dialog shows its "..." button as soon as it is current, and
// Enter or typing there opens the dialog (the caption editor).
TEST_F(ByHand, TheInspectorsValueEditorsOpenFromTheKeyboard) {
  drive(CLAVO_BUILD_DIR "/padforge-inspector-keys.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.drawKey(view, {20, 20}, "Key1")) return;
    if (!s.step("Key1 in the inspector", [&] { return !onGui([&] { return s.screen.inspectorRow("pLeft"); }).isNull(); }))
      return;
    // The row's name: the row becomes current without opening anything.
    auto nameOf = [&](const QString& row) {
      return onGui([&] {
        QTreeView* grid = s.screen.inspectorGrid();
        return grid->viewport()->mapToGlobal(grid->visualRect(s.screen.inspectorCell(row).siblingAtColumn(0)).center());
      });
    };
    auto editorOpen = [&] {
      return onGui([&] {
        QWidget* focus = QApplication::focusWidget();
        return qobject_cast<QLineEdit*>(focus) && s.screen.inspectorGrid()->isAncestorOf(focus);
      });
    };
    auto left = [&] { return s.objects()["Key1"].bounds.left(); };
    struct Case {
      KeySym opens;
      std::string typed;
      KeySym ends;
      int leftAfter;
    };
    const Case cases[] = {{XK_F2, "250", XK_Return, 250}, {XK_Return, "99", XK_Escape, 250}, {XK_F2, "120", XK_Return, 120}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      s.hands.click(nameOf("pLeft"));
      if (!s.step("the grid's focus", [&] { return onGui([&] { return s.screen.inspectorGrid()->hasFocus(); }); })) return;
      s.hands.key(c.opens);
      if (!s.step("the value editor", editorOpen)) return;
      s.hands.key(XK_a, false, true);
      s.hands.type(c.typed);
      s.hands.key(c.ends);
      if (!s.step("the editor closed", [&] { return !editorOpen(); })) return;
      if (!s.step("the value", [&] { return left() == c.leftAfter; })) return;
      EXPECT_EQ(onGui([&] { return s.screen.inspectorCell("pLeft").data().toString(); }),
                QString::number(c.leftAfter));
      // Selecting something else writes nothing that was dropped.
      s.hands.click(view.topLeft() + QPoint(400, 180));
      if (!s.step("the keyboard selected", [&] { return s.selected() == std::vector<std::string>{s.keyboard().first}; }))
        return;
      EXPECT_EQ(left(), c.leftAfter);
      s.hands.click(view.topLeft() + s.objects()["Key1"].bounds.center());
      if (!s.step("Key1 selected", [&] { return s.selected() == std::vector<std::string>{"Key1"}; })) return;
    }

    // The caption row: its button shows at once; Enter, and typing, open
    // the caption editor.
    const QString captionEditor = "Key1 Caption editor";
    for (KeySym opens : {KeySym(XK_Return), KeySym(XK_x)}) {
      s.hands.click(nameOf("Caption"));
      if (!s.step("the caption row's button", [&] {
            return onGui([&] {
              auto* button = s.screen.inspectorGrid()->findChild<QWidget*>("ellipsis");
              return button && button->isVisible();
            });
          }))
        return;
      s.hands.key(opens);
      if (!s.step("the caption editor", [&] { return onGui([&] { return s.screen.window(captionEditor) != nullptr; }); }))
        return;
      if (!s.closeEditor(captionEditor, "Cancel")) return;
    }
  });
}

// Save as writes the type chosen in the dialog, adding its extension to a
// name typed without one; a save that fails leaves the window's name and
// file as they were.
TEST_F(ByHand, SaveAsWritesTheTypeChosenAndAFailedSaveKeepsTheName) {
  drive(CLAVO_BUILD_DIR "/padforge-save-as.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.drawKey(view, {20, 20}, "Key1")) return;

    s.hands.click(onGui([&] { return s.screen.toolButton("FileSaveAs"); }));
    if (!s.step("the file dialog", [] { return onGui([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; }); }))
      return;
    // The type, chosen from the dialog's list of types.
    const QString text = "Keyboard text files (*.kbt)";
    s.hands.click(onGui([] { return centreOf(QApplication::activeModalWidget()->findChild<QComboBox*>("fileTypeCombo")); }));
    if (!s.step("the list of types", [] { return onGui([] { return QApplication::activePopupWidget() != nullptr; }); }))
      return;
    s.hands.click(onGui([&] {
      auto* combo = QApplication::activeModalWidget()->findChild<QComboBox*>("fileTypeCombo");
      QAbstractItemView* list = combo->view();
      const QModelIndex item = list->model()->index(combo->findText(text), 0);
      return list->viewport()->mapToGlobal(list->visualRect(item).center());
    }));
    if (!s.step("the text type chosen", [&] {
          return onGui([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            return dialog && !QApplication::activePopupWidget() && dialog->selectedNameFilter() == text;
          });
        }))
      return;
    if (!typeIntoFileDialog(s.hands, (dir_ / "mykb").string(), s.failedShot)) return;
    const std::string saved = (dir_ / "mykb.kbt").string();
    if (!s.step("saved as text", [&] { return fs::exists(saved); })) return;
    EXPECT_EQ(clavo::readFile(saved).rfind("object ", 0), 0u);
    EXPECT_FALSE(fs::exists(dir_ / "mykb.clavo"));
    // The window's title and the file it saves to.
    auto named = [&] {
      return onGui([&] {
        if (!s.window) return std::string();
        return s.window->windowTitle().toStdString() + " | " + s.window->Document().FileName();
      });
    };
    EXPECT_EQ(named(), saved + " | " + saved);

    // Save as into a "folder" that is a file, where nothing can be written:
    // the box says so and the window keeps its name.
    std::ofstream(dir_ / "plain") << "a file";
    s.hands.click(onGui([&] { return s.screen.toolButton("FileSaveAs"); }));
    if (!typeIntoFileDialog(s.hands, (dir_ / "plain" / "mykb.kbt").string(), s.failedShot)) return;
    if (!s.step("the error box", [] { return onGui([] { return Screen::modalText().find("Error saving keyboard file") == 0; }); }))
      return;
    s.hands.click(onGui([] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      return box ? centreOf(box->button(QMessageBox::Ok)) : QPoint();
    }));
    if (!s.step("the box closed", [] { return onGui([] { return !QApplication::activeModalWidget(); }); })) return;
    EXPECT_EQ(named(), saved + " | " + saved);
  });
}

// What the keyboard window shows of its keyboard: where its scroll bars
// stand and how far they reach, and where the keyboard's top-left corner
// lies in the window's viewport.
struct Scrolled {
  QPoint value, maximum;
  QPoint origin;  // the view's top-left in the viewport
};

Scrolled scrolledOf(clavo::designer::KeyboardWindow& w) {
  QScrollArea& area = w.Scroll();
  QScrollBar* h = area.horizontalScrollBar();
  QScrollBar* v = area.verticalScrollBar();
  return {{h->value(), v->value()}, {h->maximum(), v->maximum()}, w.View().mapTo(area.viewport(), QPoint(0, 0))};
}

// Zoomed to 200% and scrolled to the right and down, then back to 100%
// with Ctrl+1: the keyboard fits its window again, so the window shows it
// whole from its top-left corner, without scroll bars, and the key in its
// top row is on the screen where it was before the zoom.
TEST_F(ByHand, BackTo100PercentAKeyboardThatFitsShowsFromItsTopLeft) {
  drive(CLAVO_BUILD_DIR "/padforge-zoom-round-trip.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.drawKey(view, {10, 10}, "Key1")) return;
    auto scrolled = [&] { return onGui([&] { return scrolledOf(*s.window); }); };
    // The key as the screen shows it: a picture of its place on the screen.
    const QRect key1 = s.objects()["Key1"].bounds.translated(view.topLeft());
    auto keyOnScreen = [&] {
      return onGui([&] {
        return QGuiApplication::primaryScreen()->grabWindow(0, key1.x(), key1.y(), key1.width(), key1.height()).toImage();
      });
    };
    const QImage keyBefore = keyOnScreen();
    const Scrolled before = scrolled();
    ASSERT_EQ(before.maximum, QPoint(0, 0)) << "a new keyboard fills its window";

    s.hands.key(XK_2, false, true);
    auto titled = [&](const char* zoom) {
      return [&s, zoom] { return onGui([&] { return s.window->windowTitle().endsWith(zoom); }); };
    };
    if (!s.step("the keyboard at 200%", titled("(200%)"))) return;
    // Down a page with the keyboard, right a page with a click on the bar.
    s.hands.key(XK_Next);
    s.hands.click(onGui([&] {
      QScrollBar* bar = s.window->Scroll().horizontalScrollBar();
      return bar->mapToGlobal(QPoint(bar->width() * 7 / 8, bar->height() / 2));
    }));
    if (!s.step("the keyboard scrolled", [&] { return scrolled().value.x() > 0 && scrolled().value.y() > 0; })) return;

    s.hands.key(XK_1, false, true);
    if (!s.step("the keyboard at 100%", titled("(100%)"))) return;
    const Scrolled after = scrolled();
    EXPECT_EQ(after.value, QPoint(0, 0));
    EXPECT_EQ(after.maximum, QPoint(0, 0));
    EXPECT_EQ(after.origin, QPoint(0, 0));
    EXPECT_FALSE(onGui([&] { return s.window->Scroll().horizontalScrollBar()->isVisible(); }));
    EXPECT_FALSE(onGui([&] { return s.window->Scroll().verticalScrollBar()->isVisible(); }));
    EXPECT_TRUE(s.step("the top row's key on the screen as before", [&] { return keyOnScreen() == keyBefore; }));
  });
}

// The scale dialog's three entries, as the dialog shows them.
struct ScaleTexts {
  QString scale, width, height;
  bool operator==(const ScaleTexts&) const = default;
};

void PrintTo(const ScaleTexts& t, std::ostream* os) {
  *os << t.scale.toStdString() << " % " << t.width.toStdString() << " x " << t.height.toStdString();
}

ScaleTexts textsOf(const clavo::designer::ScaleDialog& d) {
  return {d.ScaleEdit()->text(), d.WidthEdit()->text(), d.HeightEdit()->text()};
}

// A 60 x 40 key scaled through its context menu's Scale dialog: a value
// typed into one entry, left with Tab or confirmed with Enter. Every entry
// then shows the one ratio the key is scaled by: the percentage that the
// width and height show.
TEST_F(ByHand, TheScaleDialogsEntriesShowOneRatioAfterTabAndEnter) {
  using clavo::designer::ScaleDialog;
  enum Entry { Scale, Width, Height };
  struct Case {
    Entry entry;
    std::string typed;
    KeySym leave;
    ScaleTexts shown;
  };
  const Case cases[] = {
      {Scale, "150", XK_Tab, {"150.00", "90", "60"}},
      {Scale, "abc", XK_Tab, {"100.00", "60", "40"}},
      {Width, "90", XK_Tab, {"150.00", "90", "60"}},
      {Height, "20", XK_Tab, {"50.00", "30", "20"}},
      {Scale, "150", XK_Return, {"150.00", "90", "60"}},
      {Height, "60", XK_Return, {"150.00", "90", "60"}},
  };
  drive(CLAVO_BUILD_DIR "/padforge-scale-dialog.png", [&](Session& s) {
    const QRect view = s.newKeyboard();
    if (view.isEmpty() || !s.pickTool("ToolsKey")) return;
    s.hands.drag(view.topLeft() + QPoint(20, 20), view.topLeft() + QPoint(80, 60));
    if (!s.step("a 60 x 40 key", [&] { return s.objects()["Key1"].bounds == QRect(20, 20, 60, 40); })) return;
    if (!s.pickTool("ToolsSelect")) return;
    const QPoint onKey = view.topLeft() + QPoint(50, 40);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed + (c.leave == XK_Tab ? " and Tab" : " and Enter"));
      if (!s.contextCommand(onKey, {"&Scale..."})) return;
      ScaleDialog* dialog = nullptr;
      if (!s.step("the scale dialog", [&] {
            dialog = onGui([] { return qobject_cast<ScaleDialog*>(QApplication::activeModalWidget()); });
            return dialog && onGui([&] { return dialog->isVisible(); });
          }))
        return;
      // What the entries show as Enter closes the dialog.
      ScaleTexts closedWith;
      onGui([&] { QObject::connect(dialog, &QDialog::finished, dialog, [&] { closedWith = textsOf(*dialog); }); });
      QLineEdit* edit = onGui([&] {
        return c.entry == Scale ? dialog->ScaleEdit() : c.entry == Width ? dialog->WidthEdit() : dialog->HeightEdit();
      });
      s.hands.click(onGui([&] { return centreOf(edit); }));
      if (!s.step("the entry's focus", [&] { return onGui([&] { return edit->hasFocus(); }); })) return;
      s.hands.key(XK_a, false, true);
      s.hands.type(c.typed);
      if (!s.step("the text typed", [&] { return onGui([&] { return edit->text().toStdString() == c.typed; }); })) return;
      s.hands.key(c.leave);
      if (c.leave == XK_Tab) {
        if (!s.step("the entry left", [&] { return onGui([&] { return !edit->hasFocus(); }); })) return;
        EXPECT_EQ(onGui([&] { return textsOf(*dialog); }), c.shown);
        s.hands.key(XK_Escape);
        if (!s.step("the dialog cancelled", [] { return onGui([] { return !QApplication::activeModalWidget(); }); }))
          return;
        EXPECT_EQ(s.objects()["Key1"].bounds, QRect(20, 20, 60, 40));
        continue;
      }
      if (!s.step("the dialog confirmed", [] { return onGui([] { return !QApplication::activeModalWidget(); }); }))
        return;
      EXPECT_EQ(onGui([&] { return closedWith; }), c.shown);
      const QRect scaled(20, 20, c.shown.width.toInt(), c.shown.height.toInt());
      EXPECT_TRUE(s.step("the key scaled", [&] { return s.objects()["Key1"].bounds == scaled; }));
      // Back to 60 x 40 for the next case.
      s.hands.key(XK_z, false, true);
      if (!s.step("the scale undone", [&] { return s.objects()["Key1"].bounds == QRect(20, 20, 60, 40); })) return;
    }
  });
}

}  // namespace
