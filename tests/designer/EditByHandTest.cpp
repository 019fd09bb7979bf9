// Editing as a user edits, on a real X display: PadForge's windows driven
// only through input the X server delivers (XTest), from a thread of its
// own. Undo and Redo give back exactly the keyboard before and after each
// change (its text form compared), from the design window or from the
// inspector; a double click on an empty event leaves the user typing in the
// new procedure; Escape in a row forgets what was typed there.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>

#include <string>

#include "clavo/designer/DesignerFiles.h"
#include "inspector/InspectorWindow.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include "EditByHandSession.h"

namespace {

using namespace clavo::designer::hands;
using clavo::designer::hands::Screen;  // not Xlib's
using clavo::designer::KeyboardWindow;
using clavo::designer::MainWindow;

// Three keys in a row, the first of which selects the first of two pages
// and closes their page control; a key on each page, the second page's key
// selecting the first page too. The page control is the keyboard's global
// one and the first page its default (the page shown).
constexpr const char* kPagedKeyboard = R"(object Keyboard1: TqnKBKeyboard
  sHeight = 300
  sWidth = 400
  GlobalPageControl = PageControl1
  object Key1: TqnKBKey
    pLeft = 10
    pTop = 10
    sHeight = 40
    sWidth = 50
    ClosePage = PageControl1
    SelectPage = Page1
  end
  object Key2: TqnKBKey
    pLeft = 70
    pTop = 10
    sHeight = 40
    sWidth = 50
  end
  object Key3: TqnKBKey
    pLeft = 130
    pTop = 10
    sHeight = 40
    sWidth = 50
  end
  object PageControl1: TqnKBPageControl
    pLeft = 10
    pTop = 100
    sHeight = 150
    sWidth = 250
    DefaultPage = Page1
    object Page1: TqnKBPage
      object Key5: TqnKBKey
        pLeft = 20
        pTop = 20
        sHeight = 40
        sWidth = 50
      end
    end
    object Page2: TqnKBPage
      object Key4: TqnKBKey
        pLeft = 20
        pTop = 20
        sHeight = 40
        sWidth = 50
        SelectPage = Page1
      end
    end
  end
end
)";

class EditByHand : public clavo::designer::hands::EditByHandSession {
 protected:
  // The keyboard with pages open, its middle key clicked.
  bool openWithKey2Picked() {
    if (!openCopy("kb", kPagedKeyboard)) return false;
    hands_.click(onView({95, 30}));
    return step("Key2 picked", [&] { return selected() == "Key2 (TKey)"; });
  }
};

// How the user picks the object to delete: a click, then Escape to go up
// from a key to its page and on to the page control.
struct Pick {
  const char* name;
  QPoint click;  // in the keyboard
  int escapes;
  const char* listed;  // the object list's text once picked
};

// How the user deletes it.
struct Removal {
  const char* name;
  KeySym key;
  bool ctrl;
};

TEST_F(EditByHand, UndoAndRedoOfADeletionOrCutGiveTheKeyboardBeforeAndAfterIt) {
  const Pick picks[] = {
      {"the middle of three keys", {95, 30}, 0, "Key2 (TKey)"},
      {"the first page", {55, 140}, 1, "Page1 (TPage)"},
      {"the page control with references to it", {55, 140}, 2, "PageControl1 (TPageControl)"},
  };
  const Removal removals[] = {{"Delete", XK_Delete, false}, {"Cut", XK_x, true}};
  play([&] {
    hands_ = padForgeHands(display_);
    int n = 0;
    for (const Pick& pick : picks)
      for (const Removal& removal : removals) {
        SCOPED_TRACE(std::string(removal.name) + " of " + pick.name);
        if (!openCopy("kb" + std::to_string(++n), kPagedKeyboard)) return;
        const std::string before = keyboardText();
        hands_.click(onView(pick.click));
        for (int i = 0; i < pick.escapes; ++i) hands_.key(XK_Escape);
        if (!step(std::string("the pick of ") + pick.listed, [&] { return selected() == pick.listed; })) return;
        hands_.key(removal.key, false, removal.ctrl);
        if (!step("the object gone", [&] { return keyboardText() != before; })) return;
        const std::string after = keyboardText();
        // Twice each way: the second round works on the recreated objects.
        for (int round = 0; round < 2; ++round) {
          hands_.key(XK_z, false, true);
          step("the keyboard before", [&] { return keyboardText() == before; });
          EXPECT_EQ(keyboardText(), before);
          hands_.key(XK_z, true, true);
          step("the keyboard after", [&] { return keyboardText() == after; });
          EXPECT_EQ(keyboardText(), after);
        }
      }
  });
}

TEST_F(EditByHand, AnInspectorEditAfterTheCaptionEditorIsUndoneByCtrlZInTheInspector) {
  play([&] {
    hands_ = padForgeHands(display_);
    if (!openWithKey2Picked()) return;
    // The caption editor from the Caption row's button, closed again.
    if (!clickRowButton("Caption")) return;
    if (!step("the caption editor",
              [&] { return onGui([&] { return screen_.window("Key2 Caption editor") != nullptr; }); }))
      return;
    hands_.click(onGui(
        [&] { return centreOf(Screen::childWithText<QPushButton>(screen_.window("Key2 Caption editor"), "Cancel")); }));
    if (!step("the caption editor closed",
              [&] { return onGui([&] { return !screen_.window("Key2 Caption editor"); }); }))
      return;
    if (!step("Key2 in the inspector", [&] { return selected() == "Key2 (TKey)"; })) return;

    const std::string before = keyboardText();
    typeIntoRow("pLeft", "250");
    hands_.key(XK_Return);
    if (!step("Key2 at 250",
              [&] { return onGui([&] { return screen_.inspectorCell("pLeft").data().toString() == "250"; }); }))
      return;
    // The inspector keeps the focus; Undo names the row's step and acts on
    // the keyboard from there.
    EXPECT_TRUE(onGui([&] { return screen_.inspectorGrid()->hasFocus(); }));
    step("Undo named after the row", [&] {
      return onGui([&] {
        QAction* undo = main_->Actions().Action(clavo::designer::ActionId::EditUndo);
        return undo->isEnabled() && undo->text() == "&Undo pLeft";
      });
    });
    hands_.key(XK_z, false, true);
    step("Key2 back at 70", [&] { return keyboardText() == before; });
    EXPECT_EQ(keyboardText(), before);
    EXPECT_TRUE(onGui([&] { return main_->Actions().Action(clavo::designer::ActionId::EditRedo)->text() == "&Redo pLeft"; }));
  });
}

TEST_F(EditByHand, ADoubleClickOnAnEmptyEventLeavesTheUserTypingInTheNewProcedure) {
  play([&] {
    hands_ = padForgeHands(display_);
    if (!openWithKey2Picked()) return;
    // The script editor edits the keyboard in front.
    onGui([&] { main_->Services().Editors().GetScriptEditor(); });
    // The Events tab beside the properties.
    hands_.click(onGui([&] {
      QWidget* w = main_->findChild<QWidget*>("peEvent");
      while (w && !qobject_cast<QTabWidget*>(w)) w = w->parentWidget();
      QTabBar* bar = static_cast<QTabWidget*>(w)->tabBar();
      return bar->mapToGlobal(bar->tabRect(bar->count() - 1).center());
    }));
    QTreeView* events = onGui([&] { return main_->findChild<QWidget*>("peEvent")->findChild<QTreeView*>(); });
    // The value cell of an event's row (read on the program's thread).
    auto eventRow = [&](const QString& name) {
      QAbstractItemModel* rows = events->model();
      for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->index(r, 0).data().toString() == name) return rows->index(r, 1);
      return QModelIndex();
    };
    if (!step("the events",
              [&] { return onGui([&] { return eventRow("OnKeyPressed").isValid() && events->isVisible(); }); }))
      return;
    hands_.doubleClick(onGui([&] {
      const QModelIndex cell = eventRow("OnKeyPressed");
      return events->viewport()->mapToGlobal(events->visualRect(cell).center());
    }));
    QPlainTextEdit* script = nullptr;
    if (!step("the script editor with the focus", [&] {
          script = onGui([] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); });
          return script != nullptr;
        }))
      return;
    // The caret waits in the body of the new procedure.
    const std::string header = onGui([&] { return script->textCursor().block().previous().text().toStdString(); });
    EXPECT_EQ(header, "Sub Key2KeyPressed(Sender)");
    hands_.type("xyz");
    step("xyz in the body", [&] {
      return onGui([&] { return script->toPlainText().contains("Sub Key2KeyPressed(Sender)\n  xyz\nEnd Sub"); });
    });
    EXPECT_EQ(onGui([&] { return eventRow("OnKeyPressed").data().toString().toStdString(); }), "Key2KeyPressed");
  });
}

TEST_F(EditByHand, EscapeInARowForgetsWhatWasTypedThere) {
  play([&] {
    hands_ = padForgeHands(display_);
    if (!openWithKey2Picked()) return;
    const std::string before = keyboardText();
    typeIntoRow("pLeft", "250");
    hands_.key(XK_Escape);
    step("the row's value again", [&] {
      return onGui([&] {
        return !qobject_cast<QLineEdit*>(QApplication::focusWidget()) &&
               screen_.inspectorCell("pLeft").data().toString() == "70";
      });
    });
    // Picking another object writes nothing left over from the row.
    hands_.click(onView({155, 30}));
    step("Key3 picked", [&] { return selected() == "Key3 (TKey)"; });
    EXPECT_EQ(keyboardText(), before);
  });
}

}  // namespace

int main(int argc, char** argv) { return clavo::designer::hands::runOnDisplay(argc, argv); }
