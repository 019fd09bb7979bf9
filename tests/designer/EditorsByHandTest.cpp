// The editing windows as a user drives them on a real X display, through
// XTest only: the caption editor gives back the captions it was given, the
// keystroke editor records every key (the program's shortcuts included)
// and takes a typed code dragged with the right button, and the indicator
// editor's states are edited in the inspector. The results are read from
// the saved keyboard and the windows; each test leaves a picture of the
// main window in the build folder.
#include <QDrag>
#include <QDragMoveEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRegion>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editors/CaptionEditorWindow.h"
#include "editors/IndicatorEditorWindow.h"
#include "editors/KeystrokeEditorWindow.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "EditByHandSession.h"

namespace {

using namespace clavo::designer::hands;
using clavo::designer::hands::Screen;  // not Xlib's
using clavo::designer::CaptionEditorWindow;
using clavo::designer::IndicatorEditorWindow;
using clavo::designer::KeystrokeEditorWindow;

// One key with a caption of two labels of their own sizes (no AutoSize),
// beside an empty stretch of keyboard; two indicator states.
constexpr const char* kCaptionedKey = R"(object Keyboard1: TqnKBKeyboard
  sHeight = 200
  sWidth = 300
  IndStatesList = <
    item
      IndNo = 0
      Name = 'Lamp'
      State = False
    end
    item
      IndNo = 1
      Name = 'Other'
      State = False
    end>
  object Key1: TqnKBKey
    pLeft = 20
    pTop = 20
    sHeight = 60
    sWidth = 100
    CaptionList = (
      Label1
      Label2)
    object Label1: TqnKBLabel
      pLeft = 4
      pTop = 3
      sHeight = 21
      sWidth = 46
      Lines.Strings = (
        'Shift')
    end
    object Label2: TqnKBLabel
      pLeft = 10
      pTop = 22
      sHeight = 34
      sWidth = 80
      Lines.Strings = (
        'Caps Lock')
    end
  end
end
)";

// Where drags move over a widget, in its coordinates.
struct DragMovesSeen : QObject {
  explicit DragMovesSeen(QWidget* w) : QObject(w), widget(w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DragMove) {
      at = static_cast<QDragMoveEvent*>(e)->position().toPoint();
      ++moves;
    }
    return false;
  }
  QPoint mapFromGlobal(QPoint p) const { return widget->mapFromGlobal(p); }
  QWidget* widget;
  QPoint at{-1, -1};
  int moves = 0;
};

const QPoint kOnKey1{70, 50};
const QPoint kEmpty{250, 170};

class EditorsByHand : public EditByHandSession {
 protected:
  // A command of the context menu of a point of the keyboard.
  bool contextCommand(QPoint at, const QString& command) {
    hands_.click(onView(at), 3);
    if (!step(command.toStdString(), [&] { return onGui([&] { return !Screen::menuItem(command).isNull(); }); }))
      return false;
    hands_.click(onGui([&] { return Screen::menuItem(command); }));
    return step("the menu closed", [] { return onGui([] { return !QApplication::activePopupWidget(); }); });
  }
  template <class Window>
  Window* editor(const QString& title) {
    return onGui([&] { return qobject_cast<Window*>(screen_.window(title)); });
  }
  template <class Window>
  bool editorShown(const QString& title) {
    return step(title.toStdString(), [&] {
      return onGui([&] {
        QMdiSubWindow* w = screen_.window(title);
        return qobject_cast<Window*>(w) && w->isVisible() && screen_.mdi()->activeSubWindow() == w;
      });
    });
  }
  void clickButton(QWidget* w, const QString& text) {
    hands_.click(onGui([&] { return centreOf(Screen::childWithText<QPushButton>(w, text)); }));
  }
  // Ctrl+S in the keyboard's window (a click on its title bar brings it
  // forward, one on its empty stretch picks the keyboard), then the file as
  // saved.
  std::string saved() {
    const std::string path = keyboardPath_.toStdString();
    std::filesystem::remove(path);
    if (!bringForward(keyboardPath_)) return {};
    hands_.click(onView(kEmpty));
    if (!step("the keyboard selected", [&] { return selected() == "Keyboard1 (TKeyboard)"; })) return {};
    hands_.key(XK_s, false, true);
    if (!step("the file saved", [&] { return std::filesystem::exists(path); })) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string lines = text.str();
    std::erase(lines, '\r');
    return lines;
  }
  // What the main window shows, as a picture in the build folder.
  void screenshot(const std::string& name) {
    onGui([&] { main_->grab().save(QString::fromStdString(CLAVO_BUILD_DIR "/padforge-" + name + ".png")); });
  }
  // A click on a window where it shows: its title bar beside its buttons,
  // else a bare spot of its body, between its controls.
  bool bringForward(const QString& title) {
    const QPoint at = onGui([&] {
      QMdiSubWindow* w = screen_.window(title);
      const QRegion shown = w->visibleRegion();
      const QPoint onTitle(w->width() - 80, w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w) / 2);
      if (shown.contains(onTitle)) return w->mapToGlobal(onTitle);
      QWidget* body = w->widget();
      for (const QRect& r : shown & body->geometry())
        for (int y = r.top(); y <= r.bottom(); y += 3)
          for (int x = r.left(); x <= r.right(); x += 3)
            if (w->childAt(x, y) == body) return w->mapToGlobal(QPoint(x, y));
      return QPoint();
    });
    if (at.isNull()) ADD_FAILURE() << title.toStdString() << " is hidden";
    else hands_.click(at);
    return step(title.toStdString() + " in front",
                [&] { return onGui([&] { return screen_.mdi()->activeSubWindow() == screen_.window(title); }); });
  }
  // The keystroke editor of Key1, in front.
  KeystrokeEditorWindow* keystrokeEditor() {
    if (!openCopy("keys", kCaptionedKey) || !contextCommand(kOnKey1, "Edit keystrokes...") ||
        !editorShown<KeystrokeEditorWindow>("Keystrokes editor"))
      return nullptr;
    return editor<KeystrokeEditorWindow>("Keystrokes editor");
  }
  // A click on a state's line; true once the inspector shows that state.
  bool pickState(IndicatorEditorWindow* w, const QString& name) {
    hands_.click(onGui([&] {
      QListWidget* list = w->List();
      return list->viewport()->mapToGlobal(list->visualItemRect(list->findItems(name, Qt::MatchExactly)[0]).center());
    }));
    return step(name.toStdString() + " in the inspector",
                [&] { return onGui([&] { return screen_.inspectorCell("Name").data().toString() == name; }); });
  }
  // The editor's tree as indented names.
  static std::vector<std::string> rows(KeystrokeEditorWindow* w) {
    return onGui([&] {
      std::vector<std::string> out;
      for (const clavo::designer::KeystrokeRow& r : w->Editor().Rows())
        out.push_back(std::string(size_t(r.depth) * 2, ' ') + r.text);
      return out;
    });
  }
};

TEST_F(EditorsByHand, CaptionsKeepTheirSizesThroughTheCaptionEditorClosedWithOk) {
  play([&] {
    hands_ = padForgeHands(display_);
    if (!openCopy("captions", kCaptionedKey)) return;
    const std::string before = saved();
    ASSERT_NE(before.find("sWidth = 80"), std::string::npos) << before;
    const QString title = "Key1 Caption editor";
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(round);
      if (!contextCommand(kOnKey1, "Edit caption...") || !editorShown<CaptionEditorWindow>(title)) return;
      // The editor shows the labels at their sizes, at its zoom.
      const std::vector<QSize> shown = onGui([&] {
        std::vector<QSize> out;
        auto* w = qobject_cast<CaptionEditorWindow*>(screen_.window(title));
        const int zoom = w->Editor().Zoom();
        for (clavo::model::TControl* c : w->Editor().AllObjects())
          out.push_back(QSize(c->Width() / zoom, c->Height() / zoom));
        return out;
      });
      EXPECT_EQ(shown, (std::vector<QSize>{{46, 21}, {80, 34}}));
      if (round == 2) screenshot("caption-editor-sizes");
      clickButton(editor<CaptionEditorWindow>(title), "OK");
      if (!step("the caption editor closed", [&] { return onGui([&] { return !screen_.window(title); }); })) return;
    }
    EXPECT_EQ(saved(), before);
  });
}

TEST_F(EditorsByHand, RecordingTakesTheProgramsShortcutKeysAndEndsOnlyByStop) {
  play([&] {
    hands_ = padForgeHands(display_);
    KeystrokeEditorWindow* w = keystrokeEditor();
    if (!w) return;
    hands_.click(onGui([&] { return centreOf(w->RecordButton()); }));
    if (!step("recording", [&] { return onGui([&] { return w->StopButton()->isEnabled(); }); })) return;
    const int windows = onGui([&] { return int(screen_.mdi()->subWindowList().size()); });
    // File > New, File > Open, File > Save, and the File menu's Alt letter.
    hands_.key(XK_n, false, true);
    hands_.key(XK_o, false, true);
    hands_.key(XK_s, false, true);
    const unsigned alt = XKeysymToKeycode(display_, XK_Alt_L), f = XKeysymToKeycode(display_, XK_f);
    const std::pair<unsigned, bool> altF[] = {{alt, true}, {f, true}, {f, false}, {alt, false}};
    for (auto [code, down] : altF) XTestFakeKeyEvent(display_, code, down, CurrentTime);
    XSync(display_, False);
    const std::vector<std::string> recorded{"Keystrokes", "  CONTROL", "    N", "  CONTROL", "    O",
                                            "  CONTROL",  "    S",     "  MENU",    "    F"};
    step("the keys recorded", [&] { return rows(w) == recorded; });
    EXPECT_EQ(rows(w), recorded);
    EXPECT_EQ(onGui([&] { return int(screen_.mdi()->subWindowList().size()); }), windows);
    EXPECT_EQ(onGui([] { return Screen::modalText(); }), "");
    EXPECT_TRUE(onGui([&] { return !QApplication::activePopupWidget() && w->Editor().Recording(); }));
    screenshot("recorded-shortcuts");

    hands_.click(onGui([&] { return centreOf(w->StopButton()); }));
    step("recording stopped", [&] { return onGui([&] { return !w->Editor().Recording() && w->OkButton()->isEnabled(); }); });
    EXPECT_EQ(rows(w), recorded);
  });
}

TEST_F(EditorsByHand, ACodeTypedInTheCodeFieldIsDraggedOntoTheTreeWithTheRightButton) {
  play([&] {
    hands_ = padForgeHands(display_);
    KeystrokeEditorWindow* w = keystrokeEditor();
    if (!w) return;
    QLineEdit* code = onGui([&] { return w->findChild<clavo::designer::KeyCodeEdit*>(); });
    hands_.click(onGui([&] { return centreOf(code); }));
    hands_.key(XK_4, true);  // $
    hands_.type("BA");
    if (!step("$BA typed", [&] { return onGui([&] { return code->text() == "$BA"; }); })) return;

    // The right button down on the field, then moves to the tree's root
    // item; the drag's moves reach the program's drag, not its widgets, so
    // these hands wait for what the drag shows instead.
    const QPoint from = onGui([&] { return centreOf(code); });
    const QPoint to = onGui([&] {
      QTreeWidget* tree = w->Tree();
      return tree->viewport()->mapToGlobal(tree->visualItemRect(tree->topLevelItem(0)).center());
    });
    User drag(display_, Program{});
    auto* over = onGui([&] { return new DragMovesSeen(w->Tree()->viewport()); });
    hands_.moveTo(from);
    hands_.button(3, true);
    drag.moveTo(from + QPoint(12, 0));
    const bool dragging = step("the code dragged", [&] { return onGui([&] { return code->findChild<QDrag*>() != nullptr; }); });
    if (dragging) {
      for (int i = 1; i <= 4; ++i) drag.moveTo(from + (to - from) * i / 4);
      // Once the tree has felt the drag at its root item, one more move
      // there, so that the tree's answer to the first has gone back.
      step("the tree under the drag", [&] { return onGui([&] { return over->at == over->mapFromGlobal(to); }); });
      const int seen = onGui([&] { return over->moves; });
      drag.moveTo(to + QPoint(1, 0));
      step("the tree under the drag again", [&] { return onGui([&] { return over->moves > seen; }); });
    }
    drag.button(3, false);
    if (!dragging) return;
    const std::vector<std::string> dropped{"Keystrokes", "  $BA"};
    step("the code in the tree", [&] { return rows(w) == dropped; });
    EXPECT_EQ(rows(w), dropped);
    screenshot("dragged-code");
    EXPECT_EQ(onGui([&] { return w->Editor().Working().Head() ? int(w->Editor().Working().Head()->VirtualKey()) : 0; }),
              0xBA);
  });
}

TEST_F(EditorsByHand, AStateClickedInTheIndicatorEditorIsEditedInTheInspectorAndSaved) {
  play([&] {
    hands_ = padForgeHands(display_);
    if (!openCopy("states", kCaptionedKey)) return;
    // The keyboard's IndStates row opens the editor.
    hands_.click(onView(kEmpty));
    if (!step("the keyboard selected", [&] { return selected() == "Keyboard1 (TKeyboard)"; })) return;
    if (!clickRowButton("IndStates") || !editorShown<IndicatorEditorWindow>("Indicator editor")) return;
    IndicatorEditorWindow* w = editor<IndicatorEditorWindow>("Indicator editor");

    if (!pickState(w, "Lamp")) return;
    typeIntoRow("IndNo", "5");
    hands_.key(XK_Return);
    typeIntoRow("State", "True");
    hands_.key(XK_Return);
    typeIntoRow("Name", "Beacon");
    hands_.key(XK_Return);
    // The list shows the name edited in the inspector.
    step("the new name listed", [&] { return onGui([&] { return !w->List()->findItems("Beacon", Qt::MatchExactly).isEmpty(); }); });
    EXPECT_EQ(onGui([&] { return screen_.inspectorCell("IndNo").data().toString(); }), "5");
    EXPECT_EQ(onGui([&] { return screen_.inspectorCell("State").data().toString(); }), "True");
    screenshot("indicator-state-inspector");

    clickButton(w, "Apply");
    const std::string text = saved();
    EXPECT_NE(text.find("      IndNo = 1\n      Name = 'Other'\n      State = False\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      IndNo = 5\n      Name = 'Beacon'\n      State = True\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("'Lamp'"), std::string::npos) << text;

    // Closing the editor gives the inspector back to the keyboard: a state
    // shown there again goes with it.
    if (!bringForward("Indicator editor")) return;
    if (!pickState(w, "Other")) return;
    clickButton(w, "Cancel");
    step("the editor closed", [&] { return onGui([&] { return !screen_.window("Indicator editor"); }); });
    step("the keyboard in the inspector", [&] { return selected() == "Keyboard1 (TKeyboard)"; });
  });
}

}  // namespace
