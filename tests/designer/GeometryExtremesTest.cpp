// Extreme geometry put into PadForge everywhere it enters (the inspector,
// the scale dialog, a pasted text, a loaded file), under the sanitizers: a
// value the user gives outside the rule of stored geometry is refused with
// "Invalid property value" and changes nothing; one a pasted text or a
// file gives outside it is held inside it; one inside it, however extreme,
// is taken, and painting, hit-testing, zooming, moving and undoing it stay
// within int. A file with a grid step of 0 opens, shows no grid and does
// not snap.
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "PadForgeFixture.h"
#include "clavo/designlib/Dialogs.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Stream.h"
#include "editors/ScaleDialog.h"
#include "inspector/InspectorWindow.h"

namespace clavo::designer::testing {
namespace {

// A keyboard window with Key1 at (20, 20, 60, 60); the inspector's
// messages are recorded.
class GeometryExtremesTest : public PadForgeTest {
 protected:
  GeometryExtremesTest() {
    main_->Windows().GetPropEditor()->PropGrid().grid().SetDialogs(&dialogs_);
    run(ActionId::FileNew);
    window_ = &active();
    keyboard()->SetSnapToGrid(false);
    run(ActionId::ToolsKey);
    drag({20, 20}, {60, 60});
    key_ = dynamic_cast<TqnKBKey*>(window_->Document().Selection().Objects().at(0));
    run(ActionId::ToolsLabel);
    drag({100, 20}, {140, 60});
    label_ = window_->Document().Selection().Objects().at(0);
  }

  // The window the table works in (a failed Open may leave another active).
  KeyboardWindow& window() {
    main_->MdiArea().setActiveSubWindow(window_);
    return *window_;
  }
  TqnKBKeyboard* keyboard() { return window().Document().GetKeyboard(); }
  designlib::qt::QtPropertyEditor& props() { return main_->Windows().GetPropEditor()->PropGrid(); }
  std::string text() { return keyboard()->SaveToTextString(); }
  std::vector<std::string> messages() {
    std::vector<std::string> all = ui_.messages;
    all.insert(all.end(), dialogs_.messages.begin(), dialogs_.messages.end());
    return all;
  }
  void typeForKey(const std::string& row, const std::string& value) {
    window().Document().Selection().Select(key_);
    settle();
    typeIntoRow(props(), row, value);
  }
  void typeForKeyboard(const std::string& row, const std::string& value) {
    window().Document().Selection().Select(keyboard());
    settle();
    typeIntoRow(props(), row, value);
  }
  // A band width of the key's released bevel, or of the (auto-sized)
  // label's bevel.
  void typeForBevel(const std::string& value, bool label = false) {
    window().Document().Selection().Select(label ? label_ : key_);
    settle();
    props().grid().Expand(props().grid().FindRow(label ? "Bevel" : "ReleasedBevel"));
    settle();
    typeIntoRow(props(), "OuterWidth", value);
  }
  void scaleKeyToWidth(const std::string& width) {
    window().Document().Selection().Select(key_);
    onModal([width](QWidget* modal) {
      auto* d = qobject_cast<ScaleDialog*>(modal);
      ASSERT_NE(d, nullptr);
      d->WidthEdit()->setFocus();
      d->WidthEdit()->selectAll();
      QTest::keyClicks(d->WidthEdit(), QString::fromStdString(width));
      QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    contextCommand({30, 30}, "&Scale...");
  }
  void paste(const std::string& keyLines) {
    window().Document().Selection().Select(keyboard());
    ui_.clipboard = "object Key7: TqnKBKey\r\n" + keyLines + "end\r\n";
    run(ActionId::EditPaste);
  }
  void open(const std::string& keyboardLines) {
    const std::string path = (dir_ / "extreme.kbt").string();
    writeFileAtomic(path, "object Extreme: TqnKBKeyboard\r\n" + keyboardLines +
                              "  object Key1: TqnKBKey\r\n    pLeft = 2147483647\r\n  end\r\nend\r\n");
    ui_.fileAnswers = {path};
    run(ActionId::FileOpen);
  }
  // What the user does next with what was taken: zooms in and out, moves
  // the pointer over it, nudges it with an arrow key (undone again).
  void workWithIt() {
    DesignSurface& doc = window().Document();
    for (int zoom : {8, 1}) {
      doc.SetZoom(zoom);
      settle();
      for (int x = 0; x < 400; x += 37) QTest::mouseMove(view(), {x, x / 2});
      (void)main_->grab();
    }
    doc.Selection().Select(key_);
    const std::string unmoved = text();
    QTest::keyClick(view(), Qt::Key_Right);
    settle();
    (void)main_->grab();
    // At the limit the key stays, and takes no step.
    if (text() != unmoved) undo();
  }
  // Undo in the keyboard window (typing in the inspector made that one
  // the active window).
  void undo() {
    window();
    run(ActionId::EditUndo);
  }

  designlib::RecordingDialogs dialogs_;
  KeyboardWindow* window_ = nullptr;
  TqnKBKey* key_ = nullptr;
  TControl* label_ = nullptr;
};

TEST_F(GeometryExtremesTest, ExtremesAreRefusedOrTakenWithoutOverflowWhereverTheyEnter) {
  ASSERT_NE(key_, nullptr);
  struct Case {
    const char* what;
    std::function<void()> put;
    bool refused;
  };
  // Every stored edge lies within 268435455 of 0: inside int at zoom 8.
  const Case cases[] = {
      {"inspector: a left edge at the end of int", [&] { typeForKey("pLeft", "2147483647"); }, true},
      {"inspector: the lowest int as left edge", [&] { typeForKey("pLeft", "-2147483648"); }, true},
      {"inspector: the lowest left edge", [&] { typeForKey("pLeft", "-268435455"); }, false},
      {"inspector: the right edge at the limit", [&] { typeForKey("pLeft", "268435415"); }, false},
      {"inspector: the right edge past the limit", [&] { typeForKey("pLeft", "268435416"); }, true},
      {"inspector: a width at the end of int", [&] { typeForKey("sWidth", "2147483647"); }, true},
      {"inspector: a negative width", [&] { typeForKey("sWidth", "-1"); }, true},
      {"inspector: a height of 0", [&] { typeForKey("sHeight", "0"); }, false},
      {"inspector: a negative bevel width", [&] { typeForBevel("-1"); }, true},
      {"inspector: the widest bevel", [&] { typeForBevel("268435455"); }, false},
      {"inspector: the widest bevel of an auto-sized label", [&] { typeForBevel("268435455", true); }, false},
      {"inspector: a grid step of 0", [&] { typeForKeyboard("GridWidth", "0"); }, true},
      {"inspector: the widest grid step", [&] { typeForKeyboard("GridWidth", "268435455"); }, false},
      {"inspector: the widest keyboard", [&] { typeForKeyboard("sWidth", "268435455"); }, false},
      {"scale dialog: a width of 2147483647", [&] { scaleKeyToWidth("2147483647"); }, true},
      {"paste: a key past the right end, held at it", [&] { paste("  pLeft = 2147483647\r\n"); }, false},
      {"paste: a negative height, held at 0", [&] { paste("  sHeight = -5\r\n"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = text();
    const size_t shown = messages().size();
    const size_t windows = main_->Windows().KeyboardWindows().size();
    c.put();
    settle();
    const std::vector<std::string> all = messages();
    const std::vector<std::string> added(all.begin() + long(shown), all.end());
    if (c.refused) {
      ASSERT_EQ(added.size(), 1u);
      EXPECT_NE(added[0].find("Invalid property value"), std::string::npos) << added[0];
      EXPECT_EQ(text(), before);
      EXPECT_EQ(main_->Windows().KeyboardWindows().size(), windows);
    } else {
      EXPECT_EQ(added, std::vector<std::string>{});
      EXPECT_NE(text(), before);
      workWithIt();
      undo();
      EXPECT_EQ(text(), before);
    }
  }
  // A file with a key past the right end opens, the key held at the limit.
  const size_t windows = main_->Windows().KeyboardWindows().size();
  open("");
  settle();
  ASSERT_EQ(main_->Windows().KeyboardWindows().size(), windows + 1);
  auto* far = dynamic_cast<TqnKBKey*>(active().Document().GetKeyboard()->FindComponentDeep("Key1"));
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->pLeft(), 268435455 - far->sWidth());

  // The widest bevel at zoom 8, as the user sees it.
  typeForBevel("268435455");
  window().Document().SetZoom(8);
  settle();
  EXPECT_TRUE(main_->grab().save(QString(CLAVO_BUILD_DIR) + "/geometry-extremes.png"));
}

TEST_F(GeometryExtremesTest, AFileWithoutAGridOpensShowsNoDotsAndDoesNotSnap) {
  const std::string path = (dir_ / "nogrid.kbt").string();
  writeFileAtomic(path, "object NoGrid: TqnKBKeyboard\r\n  sHeight = 200\r\n  sWidth = 300\r\n  GridHeight = -5\r\n"
                        "  GridWidth = 0\r\n  object Key1: TqnKBKey\r\n    pLeft = 20\r\n    pTop = 20\r\n"
                        "    sHeight = 40\r\n    sWidth = 40\r\n  end\r\nend\r\n");
  ui_.fileAnswers = {path};
  run(ActionId::FileOpen);
  settle();
  TqnKBKeyboard* kb = active().Document().GetKeyboard();
  ASSERT_EQ(kb->Name(), "NoGrid");
  EXPECT_EQ(kb->GridWidth(), 0);
  EXPECT_EQ(kb->GridHeight(), -5);
  kb->SetShowGrid(true);
  kb->SetSnapToGrid(true);
  auto* key = dynamic_cast<TqnKBKey*>(kb->FindComponentDeep("Key1"));
  ASSERT_NE(key, nullptr);
  for (int zoom : {8, 1}) {
    active().Document().SetZoom(zoom);
    settle();
    (void)main_->grab();
  }
  // Dragged by (27, 13) it moves by exactly that: nothing to snap to.
  drag({30, 30}, {57, 43});
  settle();
  EXPECT_EQ(key->pLeft(), 47);
  EXPECT_EQ(key->pTop(), 33);
  EXPECT_TRUE(main_->grab().save(QString(CLAVO_BUILD_DIR) + "/geometry-no-grid.png"));
}

}  // namespace
}  // namespace clavo::designer::testing
