// The inspector grid as a window on the offscreen platform, driven with
// QTest events: typing a value for two keys, unfolding a bevel, picking a
// colour from the drop-down, the dialog button, the hint window, an object
// destroyed while shown; and the strings editor dialog.
#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "QtTestApp.h"

#include "../DesignFixtures.h"
#include "clavo/designlib/editors/LibraryEditors.h"
#include "clavo/designlib/qt/QtDialogs.h"
#include "clavo/designlib/qt/QtPropertyEditor.h"

namespace clavo::designlib::qt {
namespace {

using namespace model;

// How long a window's state may take to settle, in milliseconds: only a
// hang runs into it, so it is far beyond what a loaded machine needs.
constexpr int kSettles = 60000;

// Each test gets a fresh editor window on the small keyboard fixture, with dialogs sent to a
// recorder so messages and editor requests can be checked.
class QtPropertyEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Widgets need the QApplication; app() makes it on first use only.
    app();
    s = testing::makeSmallKeyboard();
    widget = std::make_unique<QtPropertyEditor>();
    grid().SetLoadDefaultEditors(true);
    // Static so the type outlives every test; TStrings properties such as Lines get the strings
    // editor, which the dialog-button test opens.
    static const TypeInfo linesType = makeClassType("TStrings", [] { return &TStrings::staticClassInfo(); });
    grid().RegisterEditor(linesType, nullptr, "", TqnStringsEditor::staticEditorClass());
    // Conversion errors then land in dialogs.messages, and editor dialogs in dialogs.asked,
    // answered from dialogs.stringsAnswers.
    grid().SetDialogs(&dialogs);
    grid().SetRoot(s.kb.get());
    widget->resize(320, 520);
    widget->show();
    widget->activateWindow();
    // Key clicks reach the view only once its window is active; the wait returns as soon as it is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget.get(), kSettles));
  }
  TqnPropertyEditor& grid() { return widget->grid(); }
  QTreeView* view() { return widget->view(); }
  // The cell of a row by its name (invalid when there is none).
  QModelIndex cell(const std::string& key, int col) {
    // The first match wins, and its row number is reused as the model row, so grid rows and model
    // rows must line up one to one.
    for (int r = 0; r < grid().RowCount(); ++r)
      if (grid().Key(r) == key) return view()->model()->index(r, col);
    return {};
  }
  // Selects the value cell, types over it and presses Enter: the first key
  // opens the in-place editor, which takes the rest.
  void typeInto(const std::string& key, const QString& text) {
    QModelIndex index = cell(key, 1);
    ASSERT_TRUE(index.isValid()) << key;
    view()->setCurrentIndex(index);
    // A printable key on the view opens the in-place editor with that character; toLatin1 limits
    // this to a Latin-1 first character.
    QTest::keyClick(view(), text.at(0).toLatin1());
    QWidget* editor = QApplication::focusWidget();
    // Focus still on the view means no editor opened, so typing the rest would be lost.
    ASSERT_NE(editor, view());
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  void clickBox(const std::string& key) {
    QModelIndex index = cell(key, 0);
    QRect r = view()->visualRect(index);
    int level = grid().RowEditor(index.row())->Level();
    // The fold box lies at the row's indent for its level; four pixels in and halfway down is
    // inside it.
    QPoint box(TqnPropertyEditor::GetIndent(r.left(), level) + 4, r.top() + r.height() / 2);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, box);
  }

  testing::SmallKeyboard s;
  RecordingDialogs dialogs;
  std::unique_ptr<QtPropertyEditor> widget;
};

TEST_F(QtPropertyEditorTest, TypingAWidthForTwoKeysChangesBoth) {
  grid().SetInstances({s.key1, s.key2});
  typeInto("Width", "70");
  EXPECT_EQ(s.key1->Width(), 70);
  EXPECT_EQ(s.key2->Width(), 70);
  EXPECT_EQ(cell("Width", 1).data().toString(), "70");
  // A text that does not convert: the message, and the old value shown.
  typeInto("Width", "wide");
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"'wide' is not a valid integer value"}));
  EXPECT_EQ(cell("Width", 1).data().toString(), "70");
}

TEST_F(QtPropertyEditorTest, LeavingAnEditedCellCommitsIt) {
  grid().SetInstance(s.key3);
  view()->setCurrentIndex(cell("pTop", 1));
  // Nine, then one leaves 91 in the editor with no Enter; clicking another row's name cell must
  // commit it alone.
  QTest::keyClick(view(), '9');
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, view());
  QTest::keyClick(editor, '1');
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(cell("pLeft", 0)).center());
  QApplication::processEvents();
  EXPECT_EQ(s.key3->pTop(), 91);
}

TEST_F(QtPropertyEditorTest, UnfoldingTheBevelShowsChildRowsThatWriteIt) {
  grid().SetInstance(s.key3);
  int rows = view()->model()->rowCount();
  clickBox("ReleasedBevel");
  // Unfolding adds nine child rows under the bevel; the second click below removes them again.
  EXPECT_EQ(view()->model()->rowCount(), rows + 9);
  EXPECT_TRUE(grid().IsExpanded(cell("ReleasedBevel", 0).row()));
  typeInto("OuterWidth", "3");
  EXPECT_EQ(s.key3->ReleasedBevel()->OuterWidth(), 3);

  // A picture of the grid with the unfolded bevel.
  const QString path = QStringLiteral(CLAVO_BUILD_DIR "/designlib-grid.png");
  EXPECT_TRUE(widget->grab().save(path));

  clickBox("ReleasedBevel");
  EXPECT_EQ(view()->model()->rowCount(), rows);
}

TEST_F(QtPropertyEditorTest, ADropDownPicksAColour) {
  grid().SetInstance(s.key3);
  QModelIndex index = cell("Color", 1);
  view()->setCurrentIndex(index);
  QTest::keyClick(view(), Qt::Key_F2);
  // Focus can be on the combo's line edit, whose parent is the combo, or on the combo itself, so
  // both are tried.
  auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget()->parentWidget());
  if (!combo) combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->count(), 52);
  combo->showPopup();
  QAbstractItemView* popup = combo->view();
  QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), kSettles);
  QModelIndex red = popup->model()->index(combo->findText("clRed"), 0);
  popup->scrollTo(red);
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(red).center());
  // Picking an entry closes the popup; Return on the combo then commits, and the cell shows the
  // colour by name.
  QTRY_VERIFY_WITH_TIMEOUT(!popup->isVisible(), kSettles);
  QTest::keyClick(combo, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(s.key3->GetColor(), colors::clRed);
  EXPECT_EQ(cell("Color", 1).data().toString(), "clRed");
}

TEST_F(QtPropertyEditorTest, TheDialogButtonOpensTheStringsEditor) {
  grid().SetInstance(s.caption);
  // The queued answer stands in for the user: it sets the text to F1 and accepts.
  dialogs.stringsAnswers.push_back([](TStrings& lines) {
    lines.SetText("F1"_ansi);
    return true;
  });
  // The row's button shows as soon as the row is current.
  view()->setCurrentIndex(cell("Lines", 1));
  auto* button = view()->viewport()->findChild<QToolButton*>("ellipsis");
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  // Text ends every line with CRLF, so the single line comes back with one.
  EXPECT_EQ(s.caption->Lines()->Text(), "F1\r\n"_ansi);
  EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"strings"}));
}

TEST_F(QtPropertyEditorTest, ATextTooWideForItsCellShowsTheHintWindow) {
  s.key3->SetHint("a hint far too long to fit into this narrow value column"_ansi);
  grid().SetInstance(s.key3);
  QRect r = view()->visualRect(cell("Hint", 1));
  QTest::mouseMove(view()->viewport(), r.center());
  QTRY_VERIFY_WITH_TIMEOUT(widget->hintWindow()->isVisible(), kSettles);
  int textWidth = view()->fontMetrics().horizontalAdvance(cell("Hint", 1).data().toString());
  // The window is the text's advance in the view's font plus eight: a 300-pixel text gives 308.
  EXPECT_EQ(widget->hintWindow()->width(), textWidth + 8);
  QTest::mouseMove(view()->viewport(), view()->visualRect(cell("pTop", 1)).center());
  QTRY_VERIFY_WITH_TIMEOUT(!widget->hintWindow()->isVisible(), kSettles);
}

TEST_F(QtPropertyEditorTest, AnObjectDestroyedWhileShownLeavesTheGrid) {
  grid().SetInstances({s.key1, s.key2});
  // Deletion is noticed without any call into the grid; the wait polls until the rows are rebuilt
  // for key1.
  delete s.key2;
  QTRY_VERIFY_WITH_TIMEOUT(cell("Name", 1).isValid(), kSettles);  // one key left: every row again
  EXPECT_EQ(cell("Name", 1).data().toString(), "Key1");
  delete s.key1;
  // With both keys gone the grid has no rows, and grab() still paints it.
  QTRY_COMPARE_WITH_TIMEOUT(view()->model()->rowCount(), 0, kSettles);
  widget->grab();
}

TEST(StringsEditDialogTest, ShowsACopyWrapsAndCopiesBackOnOk) {
  app();
  TStrings lines;
  lines.SetText("one\r\ntwo"_ansi);
  StringsEditDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Strings editor");
  // The memo gets a copy with CRLF breaks turned into plain newlines.
  dialog.setLines(&lines);
  EXPECT_EQ(dialog.memo()->toPlainText(), "one\ntwo");
  EXPECT_TRUE(dialog.wordWrap()->isChecked());
  dialog.show();
  QTest::mouseClick(dialog.wordWrap(), Qt::LeftButton);
  EXPECT_EQ(dialog.memo()->lineWrapMode(), QPlainTextEdit::NoWrap);
  dialog.memo()->setPlainText("three");
  EXPECT_EQ(lines.Count(), 2);  // nothing until OK
  // Only accept writes the memo back, each line ended by CRLF.
  dialog.accept();
  EXPECT_EQ(lines.Text(), "three\r\n"_ansi);
}

// A 1 x 1 BMP file of 24-bit colour.
std::string tinyBmp() {
  // Writes the n lowest bytes of v, lowest first: le(58, 4) gives 58 and three zeros.
  auto le = [](uint32_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += char((v >> (8 * i)) & 0xFF);
    return out;
  };
  // The 40-byte info header: its size, width 1, height 1, one plane, 24 bits per pixel, no
  // compression, 4 bytes of pixel data, and zeros for the remaining 16 bytes of fields.
  std::string info = le(40, 4) + le(1, 4) + le(1, 4) + le(1, 2) + le(24, 2) + le(0, 4) + le(4, 4) + std::string(16, '\0');
  // 58 bytes in all: the 14-byte file header, the 40-byte info header and one 3-byte pixel padded
  // to 4, starting at 54.
  return "BM" + le(58, 4) + le(0, 4) + le(54, 4) + info + std::string("\x10\x20\x30\x00", 4);
}

TEST(PictureEditDialogTest, LoadsPicturesRefusesOtherFilesAndCopiesBackOnOk) {
  app();
  QTemporaryDir dir;
  const QString bmp = dir.filePath("dot.bmp"), junk = dir.filePath("junk.bmp");
  // Both files go into a temporary folder that QTemporaryDir removes when the test ends.
  for (auto [path, bytes] : {std::pair{bmp, tinyBmp()}, std::pair{junk, std::string("not a picture")}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
  }
  TPicture picture;
  PictureEditDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Picture editor");
  dialog.setPicture(&picture);
  EXPECT_FALSE(dialog.loadFile(junk));
  EXPECT_TRUE(dialog.image().Empty());
  EXPECT_TRUE(dialog.loadFile(bmp));
  EXPECT_EQ(dialog.image().GraphicClass(), "TBitmap");
  EXPECT_TRUE(picture.Empty());  // nothing until OK
  dialog.accept();
  // accept copies the loaded file's bytes into the picture unchanged.
  EXPECT_EQ(picture.GraphicData(), tinyBmp());
  dialog.clear();
  EXPECT_TRUE(dialog.image().Empty());
}

}  // namespace
}  // namespace clavo::designlib::qt
