// The script editor and the options dialog as real windows, offscreen, with
// the real VBScript engine and the shipped options: colours of a sample
// script, procedures found, appended and listed, editor scripts that fail or
// run away, the text written back before the close question, and the
// options dialog's Apply, OK, Cancel and language list.
#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <set>

#include "DesignerFixtures.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "MainWindowDriver.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"
#include "clavo/qt/QtConvert.h"
#include "clavo/scripting/ScriptHost.h"
#include "clavo/vbscript/VBScriptEngine.h"
#include "inspector/InspectorWindow.h"
#include "options/LanguageNameDialog.h"
#include "options/OptionsDialog.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;
namespace fs = std::filesystem;

constexpr const char* kSample =
    "' counts the presses\r\n"
    "Sub Key1KeyPressed(Sender)\r\n"
    "  Count = Count + 12\r\n"
    "  Sender.Caption = \"Pressed\"\r\n"
    "End Sub";

class ScriptEditorWindowTest : public MainWindowFixture {
 protected:
  ScriptEditorWindowTest() {
    vbscript::registerEngine();
    // A new user: only the options shipped beside the program.
    fs::copy_file(SHIPPED_OPTIONS, dir_ / "PadForge.opt");
    openMainWindow();
  }

  // A keyboard window showing `script`, opened from a text file.
  KeyboardWindow& openWithScript(const std::string& script) {
    TqnKBKeyboard k(nullptr);
    k.SetName("Scripted");
    k.KeyboardScript()->SetText(AnsiView(script));
    const std::string path = (dir_ / "scripted.kbt").string();
    writeFileAtomic(path, k.SaveToTextString());
    KeyboardWindow* w = main_->Documents().OpenKeyboardFile(path);
    settleEvents();
    withoutTimeBudget();
    return *w;
  }
  // The editor scripts run to their end however slow or loaded the
  // machine; a test of a runaway one sets a budget.
  void withoutTimeBudget() {
    if (ScriptEditorWindow* e = ExistingScriptEditor(*main_)) e->Logic().HsScript().SetRunBudget(std::chrono::milliseconds(0));
  }
  ScriptEditorWindow& editor() { return *ExistingScriptEditor(*main_); }
  ScriptEditorAccess& access() { return *main_->Services().Editors().GetScriptEditor(); }
  std::vector<AnsiString>& debug() { return main_->Services().DebugLines(); }
  TLanguageSettings& vbscript() { return *main_->Files().Options().FindLanguage("VBScript"_ansi); }

  // The colour of the character at `column` of `line` in the editor.
  QColor colourAt(int line, int column) {
    const QTextBlock block = editor().Edit().document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
      if (column >= r.start && column < r.start + r.length) return r.format.foreground().color();
    return QColor();
  }
  static QColor colourOf(const TFont* font) { return clavo::qt::toQColor(Color(font->Color())); }

};

TEST_F(ScriptEditorWindowTest, TheShippedSettingsColourASampleScript) {
  KeyboardWindow& w = openWithScript(kSample);
  ASSERT_NE(ExistingScriptEditor(*main_), nullptr);
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), &w);  // the editor did not take over
  EXPECT_EQ(editor().EditedKeyboard(), w.Document().GetKeyboard());
  EXPECT_EQ(editor().Edit().toPlainText(), QString(kSample).replace("\r\n", "\n"));
  const TDesignerOptions& o = main_->Files().Options();
  EXPECT_EQ(colourAt(0, 0), colourOf(o.CommentFont()));    // '
  EXPECT_EQ(colourAt(0, 10), colourOf(o.CommentFont()));   // the comment's text
  EXPECT_EQ(colourAt(1, 0), colourOf(o.KeywordFont()));    // Sub
  EXPECT_EQ(colourAt(2, 18), colourOf(o.NumberFont()));    // 12
  EXPECT_EQ(colourAt(3, 19), colourOf(o.StringFont()));    // "Pressed"
  EXPECT_EQ(colourAt(3, 27), colourOf(o.StringFont()));    // its closing quote
  EXPECT_EQ(colourAt(4, 0), colourOf(o.KeywordFont()));    // End
  EXPECT_EQ(colourAt(2, 2), colourOf(o.NormalFont()));     // Count
  // The keywords are those of the keyboard's language settings.
  EXPECT_EQ(editor().Edit().KeywordList(), testing::lineBytes(vbscript().Keywords()->lines()));
  // The five colours differ, so each check above tells the kinds apart.
  std::set<QRgb> colours;
  for (const TFont* f : {o.CommentFont(), o.KeywordFont(), o.NumberFont(), o.StringFont(), o.NormalFont()})
    colours.insert(colourOf(f).rgb());
  EXPECT_EQ(colours.size(), 5u);
  EXPECT_EQ(editor().CaretPanel().text(), " 0: 0");
  editor().Show();
  editor().resize(520, 200);
  settleEvents();
  EXPECT_TRUE(editor().grab().save(QString(CLAVO_BUILD_DIR) + "/padforge-script-editor.png"));
}

TEST_F(ScriptEditorWindowTest, ProceduresAreAppendedFoundAndListed) {
  KeyboardWindow& w = openWithScript("Dim Count\r\n\r\nSub Veto(Sender, Allow)\r\nEnd Sub");
  access().GotoProcedure({"Sender"}, "Key1KeyPressed");
  EXPECT_EQ(editor().Edit().toPlainText(),
            "Dim Count\n\nSub Veto(Sender, Allow)\nEnd Sub\n\nSub Key1KeyPressed(Sender)\n  \nEnd Sub");
  // The caret at the end of the new procedure's body line.
  EXPECT_EQ(editor().Edit().textCursor().blockNumber(), 6);
  EXPECT_EQ(editor().CaretPanel().text(), " 6: 2");
  // The new lines are coloured too.
  EXPECT_EQ(colourAt(5, 0), colourOf(main_->Files().Options().KeywordFont()));

  editor().Edit().moveCursor(QTextCursor::Start);
  access().GotoProcedure({"Sender"}, "Key1KeyPressed");
  EXPECT_EQ(editor().Edit().textCursor().blockNumber(), 5);
  EXPECT_EQ(editor().Edit().document()->blockCount(), 8);
  EXPECT_EQ(access().GetProcList({"Sender"}), std::vector<std::string>{"Key1KeyPressed"});
  EXPECT_EQ(access().GetProcList({"Sender", "Allow"}), std::vector<std::string>{"Veto"});
  EXPECT_TRUE(debug().empty());

  // Saving from the script editor writes its text into the keyboard first.
  access().Show();
  settleEvents();
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), &w);
  ui_.fileAnswers = {(dir_ / "saved.kbt").string()};
  triggerAction(*main_, ActionId::FileSaveAs);
  EXPECT_EQ(w.Document().GetKeyboard()->KeyboardScript()->Count(), 8);
  TqnKBKeyboard reread(nullptr);
  reread.LoadFromTextString(readFile((dir_ / "saved.kbt").string()));
  EXPECT_EQ(reread.KeyboardScript()->Strings(5), "Sub Key1KeyPressed(Sender)"_ansi);
}

TEST_F(ScriptEditorWindowTest, FailingAndRunawayEditorScriptsOnlyReachTheDebugLog) {
  openWithScript("Dim Count");
  vbscript().EditorScript()->SetText(
      "Function FindProcedure(Text, Name, Params)\r\n  FindProcedure = Missing(Name)\r\nEnd Function\r\n"_ansi
      "Sub GetProcList(Text, Params)\r\n  ProcedureName = \"Before\"\r\n  Do\r\n  Loop\r\nEnd Sub");
  editor().Logic().SetLanguageSettings(&vbscript());

  access().GotoProcedure({}, "Key1KeyReleased");
  // Not found: appended, with "()" for an event without parameters.
  EXPECT_EQ(editor().Edit().toPlainText(), "Dim Count\n\nSub Key1KeyReleased()\n  \nEnd Sub");
  ASSERT_EQ(debug().size(), 1u);
  EXPECT_EQ(debug()[0].bytes().rfind("Script error ", 0), 0u) << debug()[0].bytes();
  EXPECT_NE(debug()[0].bytes().find("\r\n at line 1, column "), std::string::npos) << debug()[0].bytes();
  EXPECT_EQ(editor().NoticePanel().text().toStdString(), ScriptEditorLogic::kErrorNotice);

  // The runaway one is stopped by its budget, which leaves the statement
  // before its loop time to run however loaded the machine.
  editor().Logic().HsScript().SetRunBudget(std::chrono::seconds(1));
  EXPECT_EQ(access().GetProcList({}), std::vector<std::string>{"Before"});
  ASSERT_EQ(debug().size(), 2u);
  EXPECT_EQ(debug()[1].bytes().rfind("Script error ", 0), 0u) << debug()[1].bytes();

  // The designer goes on: a new keyboard, the editor follows it.
  triggerAction(*main_, ActionId::FileNew);
  EXPECT_EQ(editor().EditedKeyboard(), main_->Windows().GetActiveKeyboard()->Document().GetKeyboard());
  EXPECT_EQ(editor().Edit().toPlainText(), "");
  // The log is saved at exit: the error is two lines of "Debug.txt".
  ui_.boxAnswers.assign(2, BoxAnswer::No);
  main_->close();
  const std::string log = readFile(DesignerFolderFile(setup_.programPath, "Debug.txt"));
  EXPECT_NE(log.find("Script error "), std::string::npos);
  EXPECT_NE(log.find("\r\n at line 1, column "), std::string::npos);
}

// An editor script whose global code never ends: opening a keyboard (the
// inspector asks it for procedures on every event row) stops it once, at
// the host's budget, with the stop in the debug log and the notice; later
// work does not run it again, until the editor script changes.
TEST_F(ScriptEditorWindowTest, AnEditorScriptWhoseGlobalCodeLoopsIsStoppedOnce) {
  const AnsiString script = vbscript().EditorScript()->Text();
  vbscript().EditorScript()->SetText(AnsiString("Do\r\nLoop\r\n" + script.bytes()));
  const auto budget = scripting::THsCustomScript::kDefaultRunBudget;
  // In processor time, which a loaded machine does not stretch: a run of
  // the loop uses at most its budget of it.
  auto timed = [](const std::function<void()>& step) {
    const std::clock_t started = std::clock();
    step();
    return std::chrono::milliseconds(long(double(std::clock() - started) * 1000 / CLOCKS_PER_SEC));
  };
  const auto opening = timed([&] { openWithScript("Dim Count"); });
  std::printf("opening with the looping editor script: %lld ms (budget %lld ms)\n",
              static_cast<long long>(opening.count()), static_cast<long long>(budget.count()));
  // The budget and a few seconds for the sanitizers; each further run of
  // the loop would cost a budget more.
  EXPECT_LT(opening, budget + std::chrono::seconds(4));
  ASSERT_EQ(debug().size(), 1u);
  EXPECT_EQ(debug()[0].bytes().rfind("Script error ", 0), 0u) << debug()[0].bytes();
  EXPECT_NE(debug()[0].bytes().find("budget"), std::string::npos) << debug()[0].bytes();
  EXPECT_EQ(editor().NoticePanel().text().toStdString(), ScriptEditorLogic::kErrorNotice);

  // The window answers at once from then on: procedures are appended as
  // when nothing finds them, and no list is offered.
  const auto binding = timed([&] {
    access().GotoProcedure({"Sender"}, "Key1KeyPressed");
    EXPECT_TRUE(access().GetProcList({"Sender"}).empty());
  });
  EXPECT_NE(editor().Edit().toPlainText().indexOf("Sub Key1KeyPressed"), -1);
  const auto another = timed([&] { triggerAction(*main_, ActionId::FileNew); });
  EXPECT_LT(binding + another, std::chrono::seconds(3));
  EXPECT_EQ(debug().size(), 1u);

  // A changed editor script runs again.
  vbscript().EditorScript()->SetText(script);
  editor().Logic().SetLanguageSettings(&vbscript());
  openWithScript("Sub Key1KeyPressed(Sender)\r\nEnd Sub");
  EXPECT_EQ(access().GetProcList({"Sender"}), std::vector<std::string>{"Key1KeyPressed"});
  EXPECT_EQ(debug().size(), 1u);
}

TEST_F(ScriptEditorWindowTest, TheEditedScriptCountsAsAChangeWhenTheWindowCloses) {
  KeyboardWindow& w = openWithScript("Dim Count");
  QTest::keyClicks(&editor().Edit(), "X");
  ui_.boxAnswers = {BoxAnswer::No};
  w.close();
  settleEvents();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].rfind("Save changes before closing?", 0), 0u);
  // The editor let go of the closed keyboard.
  EXPECT_EQ(editor().EditedKeyboard(), nullptr);
  EXPECT_EQ(editor().Edit().toPlainText(), "");
}

TEST_F(ScriptEditorWindowTest, TheOptionsDialogEditsACopy) {
  TDesignerOptions& options = main_->Files().Options();
  const auto bytes = [](TDesignerOptions& o) {
    const std::string path = fs::temp_directory_path() / ("o-" + std::to_string(::getpid()));
    SaveOptions(o, path);
    std::string b = readFile(path);
    fs::remove(path);
    return b;
  };
  const std::string before = bytes(options);
  {
    OptionsDialog dialog(ui_, main_.get());
    dialog.SetOptions(&options);
    EXPECT_EQ(dialog.cbLanguage->currentText(), "VBScript");
    EXPECT_EQ(dialog.fmeLanguageSettings->ProcString().text(), "Sub");
    dialog.cbKeyboardShowGrid->setChecked(false);
    dialog.cbCaptionZoom->setCurrentIndex(0);
    dialog.fmeLanguageSettings->ProcString().setText("Function");
    dialog.AskLanguageName = [](const AnsiString&) { return std::optional<AnsiString>("JScript"_ansi); };
    QTest::mouseClick(dialog.btnNew, Qt::LeftButton);
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
  }
  EXPECT_EQ(bytes(options), before);

  {
    OptionsDialog dialog(ui_, main_.get());
    dialog.SetOptions(&options);
    dialog.cbKeyboardShowGrid->setChecked(false);
    dialog.cbCaptionZoom->setCurrentIndex(1);
    dialog.cbPersistentKeypool->setChecked(true);
    EXPECT_FALSE(dialog.cbShowKeypool->isEnabled());
    // An edit of the frame counts even while its field has the focus.
    dialog.fmeLanguageSettings->ProcString().setText("Function");
    dialog.ChooseFont = [](TFont& f) {
      f.SetName("Serif"_ansi);
      return true;
    };
    QTest::mouseClick(dialog.fontButtons[1], Qt::LeftButton);
    QTest::mouseClick(dialog.btnApply, Qt::LeftButton);
    EXPECT_EQ(options.KeywordFont()->Name(), "Serif"_ansi);
    dialog.cbCaptionSnapToGrid->setChecked(false);
    QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);  // the applied values stay
  }
  EXPECT_FALSE(options.KeyboardShowGrid());
  EXPECT_EQ(options.CaptionZoom(), 2);
  EXPECT_TRUE(options.PersistentKeypool());
  EXPECT_TRUE(options.CaptionSnapToGrid());
  EXPECT_EQ(options.FindLanguage("VBScript"_ansi)->ProcString(), "Function"_ansi);

  {
    OptionsDialog dialog(ui_, main_.get());
    dialog.SetOptions(&options);
    EXPECT_FALSE(dialog.cbShowKeypool->isEnabled());
    dialog.cbCaptionSnapToGrid->setChecked(false);
    QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
  }
  EXPECT_FALSE(options.CaptionSnapToGrid());
}

TEST_F(ScriptEditorWindowTest, LanguagesAreAddedRenamedAndDeleted) {
  TDesignerOptions& options = main_->Files().Options();
  OptionsDialog dialog(ui_, main_.get());
  dialog.SetOptions(&options);
  std::vector<std::string> asked;
  std::deque<std::optional<AnsiString>> names = {"PerlScript"_ansi, std::nullopt, "AScript"_ansi};
  dialog.AskLanguageName = [&](const AnsiString& preset) {
    asked.push_back(preset.bytes());
    auto n = names.front();
    names.pop_front();
    return n;
  };
  const auto entries = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < dialog.cbLanguage->count(); ++i) out.push_back(dialog.cbLanguage->itemText(i).toStdString());
    return out;
  };
  QTest::mouseClick(dialog.btnNew, Qt::LeftButton);
  EXPECT_EQ(entries(), (std::vector<std::string>{"PerlScript", "VBScript"}));
  EXPECT_EQ(dialog.cbLanguage->currentText(), "PerlScript");
  EXPECT_TRUE(dialog.fmeLanguageSettings->Pages().isEnabled());
  EXPECT_EQ(dialog.fmeLanguageSettings->Keywords().toPlainText(), "");
  dialog.fmeLanguageSettings->Keywords().setPlainText("my\nsub");

  QTest::mouseClick(dialog.btnRename, Qt::LeftButton);  // cancelled
  dialog.cbLanguage->setCurrentIndex(1);
  EXPECT_EQ(dialog.fmeLanguageSettings->ProcString().text(), "Sub");
  dialog.cbLanguage->setCurrentIndex(0);
  QTest::mouseClick(dialog.btnRename, Qt::LeftButton);
  EXPECT_EQ(asked, (std::vector<std::string>{"", "PerlScript", "PerlScript"}));
  EXPECT_EQ(entries(), (std::vector<std::string>{"AScript", "VBScript"}));
  EXPECT_EQ(dialog.cbLanguage->currentText(), "AScript");
  EXPECT_EQ(dialog.fmeLanguageSettings->Keywords().toPlainText(), "my\nsub");

  ui_.boxAnswers = {BoxAnswer::No, BoxAnswer::Yes, BoxAnswer::Yes};
  QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
  EXPECT_EQ(entries().size(), 2u);
  QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
  EXPECT_EQ(ui_.messages.back(), "Delete language settings for AScript?");
  EXPECT_EQ(entries(), std::vector<std::string>{"VBScript"});
  dialog.Apply();
  ASSERT_EQ(options.LanguageList().size(), 1u);
  EXPECT_EQ(options.LanguageList()[0]->Language(), "VBScript"_ansi);

  // Deleting the last one leaves no selection and an empty, disabled frame.
  QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
  EXPECT_EQ(dialog.cbLanguage->currentIndex(), -1);
  EXPECT_FALSE(dialog.fmeLanguageSettings->Pages().isEnabled());
  EXPECT_EQ(dialog.fmeLanguageSettings->ProcString().text(), "");
  dialog.fmeLanguageSettings->WriteBack();  // nothing to write into
  QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
  EXPECT_TRUE(options.LanguageList().empty());
}

TEST_F(ScriptEditorWindowTest, TheLanguageNameDialogNeedsAName) {
  LanguageNameDialog dialog(main_.get());
  dialog.SetLanguageName("VBScript"_ansi);
  EXPECT_EQ(dialog.NameEdit().text(), "VBScript");
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_TRUE(dialog.OkButton().isEnabled());
    dialog.NameEdit().clear();
    EXPECT_FALSE(dialog.OkButton().isEnabled());
    QTest::keyClicks(&dialog.NameEdit(), "JScript");
    QTest::mouseClick(&dialog.OkButton(), Qt::LeftButton);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.LanguageName(), "JScript"_ansi);
}

TEST_F(ScriptEditorWindowTest, TheOptionsCommandRefreshesTheScriptEditor) {
  openWithScript(kSample);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->fmeLanguageSettings->Keywords().setPlainText("Count");
    dialog->ChooseFont = [](TFont& f) {
      f.SetColor(0x0000FF);
      return true;
    };
    QTest::mouseClick(dialog->fontButtons[1], Qt::LeftButton);
    QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
  });
  triggerAction(*main_, ActionId::ViewOptions);
  // The editor holds the new settings object and colours by it.
  EXPECT_EQ(editor().Logic().Settings(), main_->Files().Options().FindLanguage("VBScript"_ansi));
  EXPECT_EQ(colourAt(2, 2), QColor(255, 0, 0));  // Count, now a keyword in red
  EXPECT_EQ(editor().Edit().KeywordList(), std::vector<std::string>{"Count"});
  EXPECT_EQ(colourAt(1, 0), colourOf(main_->Files().Options().NormalFont()));  // Sub no longer is
}

TEST_F(ScriptEditorWindowTest, AChangedScriptLanguageSelectsItsSettings) {
  KeyboardWindow& w = openWithScript("Dim Count");
  TqnKBKeyboard& keyboard = *w.Document().GetKeyboard();
  TLanguageSettings& jscript = main_->Files().Options().AddLanguage("JScript"_ansi);
  keyboard.SetScriptLanguage("jscript"_ansi);
  EXPECT_EQ(editor().Logic().Settings(), &jscript);
  // A language without settings falls back to VBScript's.
  keyboard.SetScriptLanguage("PerlScript"_ansi);
  EXPECT_EQ(editor().Logic().Settings(), &vbscript());
}

TEST_F(ScriptEditorWindowTest, DoubleClickingAnEventInTheInspectorAppendsThenFindsItsProcedure) {
  const std::string path = (dir_ / "keyed.kbt").string();
  writeFileAtomic(path,
                  "object Keyed: TqnKBKeyboard\n  sHeight = 120\n  sWidth = 240\n"
                  "  KeyboardScript.Strings = (\n    'Dim Count'\n    ''\n    'Sub Veto(Sender, Allow)'\n"
                  "    'End Sub')\n"
                  "  object Key1: TqnKBKey\n    pLeft = 10\n    pTop = 10\n    sHeight = 30\n    sWidth = 40\n  end\n"
                  "end\n");
  KeyboardWindow& w = *main_->Documents().OpenKeyboardFile(path);
  settleEvents();
  withoutTimeBudget();
  w.Document().Selection().Select(dynamic_cast<TControl*>(w.Document().GetKeyboard()->FindComponentDeep("Key1")));
  settleEvents();
  InspectorWindow& inspector = *main_->Windows().GetPropEditor();
  designlib::qt::QtPropertyEditor& events = inspector.EventGrid();
  inspector.GridPages().setCurrentWidget(&events);
  settleEvents();
  QTreeView* view = events.view();
  const auto cell = [&](const char* row) {
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
      if (m->index(r, 0).data().toString() == row) return m->index(r, 1);
    ADD_FAILURE() << "no row " << row;
    return QModelIndex();
  };
  const auto doubleClick = [&](const char* row) {
    const QModelIndex index = cell(row);
    view->scrollTo(index);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    settleEvents();
  };

  doubleClick("OnKeyPressed");
  EXPECT_EQ(cell("OnKeyPressed").data().toString(), "Key1KeyPressed");
  EXPECT_EQ(editor().Edit().toPlainText(),
            "Dim Count\n\nSub Veto(Sender, Allow)\nEnd Sub\n\nSub Key1KeyPressed(Sender)\n  \nEnd Sub");
  EXPECT_EQ(editor().Edit().textCursor().blockNumber(), 6);
  EXPECT_EQ(main_->MdiArea().activeSubWindow(), &editor());

  // A second double click finds the procedure: nothing is appended.
  editor().Edit().moveCursor(QTextCursor::Start);
  main_->MdiArea().setActiveSubWindow(&inspector);
  settleEvents();
  doubleClick("OnKeyPressed");
  EXPECT_EQ(editor().Edit().document()->blockCount(), 8);
  EXPECT_EQ(editor().Edit().textCursor().blockNumber(), 5);
  // Leaving the editor wrote the text into the keyboard.
  EXPECT_EQ(w.Document().GetKeyboard()->KeyboardScript()->Count(), 8);

  // The drop-down of another event offers the procedures that fit it.
  main_->MdiArea().setActiveSubWindow(&inspector);
  settleEvents();
  const QModelIndex released = cell("OnKeyReleased");
  view->setCurrentIndex(released);
  view->edit(released);
  auto* combo = qobject_cast<QComboBox*>(view->indexWidget(released));
  ASSERT_NE(combo, nullptr);
  std::vector<std::string> offered;
  for (int i = 0; i < combo->count(); ++i) offered.push_back(combo->itemText(i).toStdString());
  EXPECT_EQ(offered, std::vector<std::string>{"Key1KeyPressed"});
  QTest::keyClick(combo, Qt::Key_Escape);
  EXPECT_TRUE(debug().empty());
}

}  // namespace
}  // namespace clavo::designer::testing
