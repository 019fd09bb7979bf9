// PadForge's real windows driven offscreen with QTest events: a whole design
// run, the save questions on close and at exit, damaged files, and a
// screenshot of the main window with a keyboard window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QHeaderView>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AboutWindow.h"
#include "DesignerFixtures.h"
#include "PadForgeFixture.h"
#include "KbConv.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "MainWindowDriver.h"
#include "inspector/InspectorWindow.h"
#include "scripts/ScriptEditorWindow.h"
#include "QtDesignerUi.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/model/core/Font.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"

namespace clavo::designer::testing {
namespace {

using namespace clavo::model;
namespace fs = std::filesystem;

TEST_F(PadForgeTest, AWholeDesignRunSavesWhatReopensAndConverts) {
  // No ".def" or ".opt": built-in empty defaults and options.
  EXPECT_TRUE(main_->Created());
  EXPECT_TRUE(ui_.messages.empty());
  run(ActionId::FileNew);
  ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  EXPECT_EQ(active().windowTitle(), "Keyboard1");
  active().resize(700, 460);
  settle();
  active().Document().GetKeyboard()->SetBounds(0, 0, 600, 380);
  active().View().syncSize();
  active().Document().GetKeyboard()->SetSnapToGrid(false);

  // The key tool chosen twice is locked: three keys in a row.
  run(ActionId::ToolsKey);
  run(ActionId::ToolsKey);
  EXPECT_TRUE(main_->Services().ToolLocked());
  drag({20, 20}, {60, 50});
  drag({30, 70}, {80, 100});
  drag({40, 120}, {70, 160});
  EXPECT_EQ(allNames(), (std::vector<std::string>{"Key1", "Key2", "Key3"}));
  EXPECT_EQ(main_->Services().Tool(), dtKey);
  run(ActionId::ToolsPanel);
  EXPECT_FALSE(main_->Services().ToolLocked());
  drag({200, 40}, {420, 200});
  EXPECT_EQ(main_->Services().Tool(), dtSelect);
  run(ActionId::ToolsKey);
  drag({220, 60}, {260, 100});
  run(ActionId::ToolsKey);
  drag({280, 60}, {320, 100});
  EXPECT_EQ(allNames(), (std::vector<std::string>{"Key1", "Key2", "Key3", "Panel1", "Key4", "Key5"}));

  // Band-select the three loose keys, align their left edges.
  drag({10, 10}, {150, 200});
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Key1", "Key2", "Key3"}));
  contextCommand({25, 25}, "Align/Left edges");
  auto lefts = [&] {
    std::vector<int> out;
    for (TControl* c : active().Document().AllObjects()) out.push_back(c->Left());
    return out;
  };
  EXPECT_EQ(lefts()[1], 20);
  EXPECT_EQ(lefts()[2], 20);
  // Alignment records no undo step: undo takes back the last drawn... none.
  // Move the three and undo/redo the move as one step.
  drag({25, 25}, {45, 25});
  EXPECT_EQ(lefts()[0], 40);
  run(ActionId::EditUndo);
  EXPECT_EQ(lefts()[0], 20);
  EXPECT_EQ(lefts()[2], 20);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Key1", "Key2", "Key3"}));
  run(ActionId::EditRedo);
  EXPECT_EQ(lefts()[0], 40);

  // Copy the three keys, paste them onto the keyboard: new free names.
  run(ActionId::EditCopy);
  click({550, 350});
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Keyboard"}));
  run(ActionId::EditPaste);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Key6", "Key7", "Key8"}));

  // Delete the panel with its keys and undo it back.
  click({410, 190});
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Panel1"}));
  QTest::keyClick(view(), Qt::Key_Delete);
  settle();
  EXPECT_EQ(allNames().size(), 6u);
  run(ActionId::EditUndo);
  EXPECT_EQ(allNames().size(), 9u);
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Panel1"}));

  // Zoom in and out.
  run(ActionId::ZoomIn);
  EXPECT_EQ(active().Document().Zoom(), 2);
  EXPECT_EQ(active().windowTitle(), "Keyboard1 (200%)");
  EXPECT_EQ(active().View().width(), 1200);
  run(ActionId::ZoomOut);
  EXPECT_EQ(active().Document().Zoom(), 1);

  // Save as text, close, reopen: the same keyboard.
  const std::string before = active().Document().GetKeyboard()->SaveToTextString();
  const std::string kbt = (dir_ / "design.kbt").string();
  ui_.fileAnswers = {kbt};
  run(ActionId::FileSaveAs);
  EXPECT_EQ(active().windowTitle().toStdString(), kbt);
  EXPECT_EQ(readFile(kbt), before);
  run(ActionId::FileClose);
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), nullptr);
  EXPECT_TRUE(ui_.messages.empty());
  ui_.fileAnswers = {kbt};
  run(ActionId::FileOpen);
  ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  EXPECT_EQ(active().Document().GetKeyboard()->SaveToTextString(), before);
  EXPECT_FALSE(active().Document().Modified());

  // kbconv converts it to binary and back unchanged.
  const std::string bin = (dir_ / "design.clavo").string(), back = (dir_ / "back.kbt").string();
  std::istringstream in;
  std::ostringstream out, err;
  EXPECT_EQ(tools::runKbconv({"keyboard", kbt, bin}, in, out, err), 0) << err.str();
  EXPECT_EQ(tools::runKbconv({"keyboard", bin, back}, in, out, err), 0) << err.str();
  EXPECT_EQ(readFile(back), before);
  // The runtime reads the designer's file.
  TqnKBKeyboard runtimeKeyboard(nullptr);
  EXPECT_TRUE(LoadKeyboardFileRuntime(runtimeKeyboard, kbt));
  EXPECT_NE(runtimeKeyboard.FindControl("Key8"), nullptr);
}

// Event bindings are names in every file: kbconv converts the text and the
// binary file PadForge wrote into each other, keeping them, and PadForge
// reads kbconv's file with the same bindings.
TEST_F(PadForgeTest, KbconvConvertsAKeyboardWithEventBindingsBothWays) {
  const std::string hand = (dir_ / "hand.kbt").string();
  std::ofstream(hand) << "object Keyboard: TqnKBKeyboard\n"
                         "  OnLoad = KeyboardLoaded\n"
                         "  object Key1: TqnKBKey\n"
                         "    OnKeyPressed = Key1Pressed\n"
                         "    OnMouseEnter = Key1Entered\n"
                         "  end\n"
                         "end\n";
  ui_.fileAnswers = {hand};
  run(ActionId::FileOpen);
  ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr) << (ui_.messages.empty() ? "" : ui_.messages.front());
  const std::string kbt = (dir_ / "padforge.kbt").string(), bin = (dir_ / "padforge.clavo").string();
  for (const std::string& written : {kbt, bin}) {
    ui_.fileAnswers = {written};
    run(ActionId::FileSaveAs);
  }
  const std::string text = readFile(kbt);
  for (const char* bound : {"OnLoad = KeyboardLoaded", "OnKeyPressed = Key1Pressed", "OnMouseEnter = Key1Entered"})
    EXPECT_NE(text.find(bound), std::string::npos) << bound << " in\n" << text;

  struct Case {
    std::string from, to;
  };
  const std::string fromText = (dir_ / "fromtext.clavo").string(), fromBinary = (dir_ / "frombinary.kbt").string(),
                    again = (dir_ / "again.kbt").string();
  const Case cases[] = {{kbt, fromText}, {bin, fromBinary}, {fromText, again}};
  for (const Case& c : cases) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(tools::runKbconv({"keyboard", c.from, c.to}, in, out, err), 0) << c.from << ": " << err.str();
  }
  EXPECT_EQ(readFile(fromBinary), text);
  EXPECT_EQ(readFile(again), text);
  // kbconv's binary file opens in PadForge with the same bindings.
  ui_.fileAnswers = {fromText};
  run(ActionId::FileOpen);
  ASSERT_EQ(active().Document().FileName(), fromText);
  EXPECT_EQ(active().Document().GetKeyboard()->SaveToTextString(), text);
  EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();
}

TEST_F(PadForgeTest, UnsavedChangesAskOnCloseYesSavesNoDiscardsCancelKeeps) {
  run(ActionId::FileNew);
  active().Document().GetKeyboard()->SetSnapToGrid(false);
  run(ActionId::ToolsKey);
  drag({20, 20}, {60, 60});
  // Cancel keeps the window.
  ui_.boxAnswers = {BoxAnswer::Cancel};
  run(ActionId::FileClose);
  ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{"Save changes before closing?\r\nKeyboard1"}));
  // Yes on an untitled keyboard asks for a name; cancelling it keeps the
  // window, and so does a save that fails.
  ui_.boxAnswers = {BoxAnswer::Yes};
  ui_.fileAnswers = {std::nullopt};
  run(ActionId::FileClose);
  ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  ui_.messages.clear();
  ui_.boxAnswers = {BoxAnswer::Yes};
  ui_.fileAnswers = {(dir_ / "no-such-folder" / "k.clavo").string()};
  run(ActionId::FileClose);
  ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1].rfind("Error saving keyboard file:\r\n", 0), 0u);
  // Yes with a good name saves and closes.
  const std::string path = (dir_ / "k.clavo").string();
  active().Document().SetFileName(path);
  ui_.boxAnswers = {BoxAnswer::Yes};
  run(ActionId::FileClose);
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), nullptr);
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(DetectKeyboardFileForm(path, readFile(path)), KeyboardFileForm::V3);
  // No discards.
  ui_.fileAnswers = {path};
  run(ActionId::FileOpen);
  run(ActionId::EditSelectAll);
  run(ActionId::EditDelete);
  ui_.boxAnswers = {BoxAnswer::No};
  run(ActionId::FileClose);
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), nullptr);
  TqnKBKeyboard kept(nullptr);
  LoadKeyboardFileDesigner(kept, path, nullptr);
  EXPECT_NE(kept.FindControl("Key1"), nullptr);
}

TEST_F(PadForgeTest, ExitAsksForEveryChangedWindowAndWritesTheProgramFiles) {
  run(ActionId::FileNew);
  run(ActionId::ToolsKey);
  drag({20, 20}, {60, 60});
  main_->Files().DebugLines().push_back("a line"_ansi);
  main_->Files().Options().SetKeyboardShowGrid(true);
  // A key 60 wide becomes the system default for keys.
  TControl* key = active().Document().AllObjects()[0];
  key->SetBounds(key->Left(), key->Top(), 60, key->Height());
  active().Document().Commands().SetSystemDefault();
  ui_.boxAnswers = {BoxAnswer::Cancel};
  EXPECT_FALSE(main_->close());
  EXPECT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  EXPECT_FALSE(fs::exists(main_->Files().DefPath()));
  ui_.boxAnswers = {BoxAnswer::No};
  EXPECT_TRUE(main_->close());
  settle();
  EXPECT_TRUE(fs::exists(main_->Files().DefPath()));
  EXPECT_TRUE(fs::exists(main_->Files().OptPath()));
  EXPECT_EQ(readFile((dir_ / "Debug.txt").string()), "a line\r\n");
  // The frame's placement is kept under the program's key.
  RegKey layout;
  ASSERT_EQ(registry_->openKey(RootKey::CurrentUser, "\\Software\\Quillon\\PadForge", KEY_READ, layout),
            RegResult::Success);
  RegValue placement;
  ASSERT_EQ(layout.queryValue("MainForm", placement), RegResult::Success);
  EXPECT_EQ(placement.data.size(), 44u);
  // The next start reads both files back.
  main_.reset();
  ui_.messages.clear();
  main_ = std::make_unique<MainWindow>(setup_);
  main_->show();
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(main_->Files().Options().KeyboardShowGrid());
  run(ActionId::FileNew);
  EXPECT_TRUE(active().Document().GetKeyboard()->GetShowGrid());
  active().Document().GetKeyboard()->SetSnapToGrid(false);
  run(ActionId::ToolsKey);
  drag({20, 20}, {22, 22});
  EXPECT_EQ(active().Document().Selection().Objects()[0]->Width(), 60);
  // The debug log grows at each exit that has lines, and only then.
  main_->Files().DebugLines().push_back("another line"_ansi);
  ui_.boxAnswers = {BoxAnswer::No};
  EXPECT_TRUE(main_->close());
  EXPECT_EQ(readFile((dir_ / "Debug.txt").string()), "a line\r\nanother line\r\n");
}

TEST_F(PadForgeTest, ExitClosesNothingUntilEveryWindowHasAgreed) {
  // Three untitled keyboards, each with a key of its own.
  std::vector<QPointer<KeyboardWindow>> windows;
  for (int i = 0; i < 3; ++i) {
    run(ActionId::FileNew);
    active().Document().GetKeyboard()->SetSnapToGrid(false);
    run(ActionId::ToolsKey);
    drag({20 + 10 * i, 20}, {60 + 10 * i, 60});
    windows.push_back(&active());
  }
  std::vector<std::string> images, titles;
  for (KeyboardWindow* w : windows) {
    images.push_back(w->Document().GetKeyboard()->SaveToBinaryString());
    titles.push_back(w->windowTitle().toStdString());
  }
  // Untitled windows are told apart, in their captions and in the question.
  EXPECT_EQ(titles, (std::vector<std::string>{"Keyboard1", "Keyboard2", "Keyboard3"}));
  struct Case {
    const char* name;
    std::vector<BoxAnswer> answers;
    size_t questions;
  };
  const Case cancelled[] = {
      {"no, then cancel", {BoxAnswer::No, BoxAnswer::Cancel}, 2},
      {"yes, then cancel", {BoxAnswer::Yes, BoxAnswer::Cancel}, 2},
      {"no, no, cancel", {BoxAnswer::No, BoxAnswer::No, BoxAnswer::Cancel}, 3},
  };
  for (const Case& c : cancelled) {
    SCOPED_TRACE(c.name);
    ui_.messages.clear();
    ui_.boxAnswers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(main_->close());
    settle();
    ASSERT_EQ(ui_.messages.size(), c.questions);
    for (size_t i = 0; i < c.questions; ++i)
      EXPECT_EQ(ui_.messages[i], "Save changes before closing?\r\nKeyboard" + std::to_string(i + 1));
    // Every window is still there, unchanged and unsaved; nothing asked for
    // a file name.
    EXPECT_TRUE(ui_.fileRequests.empty());
    for (size_t i = 0; i < windows.size(); ++i) {
      ASSERT_TRUE(windows[i]) << i;
      EXPECT_EQ(windows[i]->Document().GetKeyboard()->SaveToBinaryString(), images[i]) << i;
      EXPECT_TRUE(windows[i]->Document().Modified()) << i;
    }
  }
  // A name dialog cancelled for the second window keeps them all too.
  ui_.boxAnswers = {BoxAnswer::No, BoxAnswer::Yes, BoxAnswer::No};
  ui_.fileAnswers = {std::nullopt};
  EXPECT_FALSE(main_->close());
  settle();
  for (const QPointer<KeyboardWindow>& w : windows) EXPECT_TRUE(w);
  // All three agree: the program ends, the second saved.
  const std::string path = (dir_ / "second.clavo").string();
  ui_.boxAnswers = {BoxAnswer::No, BoxAnswer::Yes, BoxAnswer::No};
  ui_.fileAnswers = {path};
  EXPECT_TRUE(main_->close());
  settle();
  for (const QPointer<KeyboardWindow>& w : windows) EXPECT_FALSE(w);
  TqnKBKeyboard saved(nullptr);
  ASSERT_TRUE(LoadKeyboardFileDesigner(saved, path, nullptr));
  EXPECT_EQ(saved.SaveToBinaryString(), images[1]);
}

TEST_F(PadForgeTest, OpenOffersEveryFormTheDesignerReadsInOneFilter) {
  ui_.fileAnswers = {std::nullopt};
  run(ActionId::FileOpen);
  ASSERT_EQ(ui_.fileRequests.size(), 1u);
  const FileDialogRequest& r = ui_.fileRequests[0];
  EXPECT_EQ(r.title, "Open keyboard");
  EXPECT_EQ(r.filterIndex, 1);
  std::vector<std::string> filters;
  for (const QString& f : QtFilterList(r.filter)) filters.push_back(f.toStdString());
  EXPECT_EQ(filters, (std::vector<std::string>{"All keyboard files (*.clavo *.kbt *.kbp *.kbd)", "All files (*.*)"}));
  // The first entry takes the binary, text, keypool and old keyboards.
  const QStringList patterns = QString::fromStdString(r.filter).split('|')[1].split(';');
  for (const char* name : {"a.clavo", "a.kbt", "a.kbp", "old.kbd"}) {
    bool matched = false;
    for (const QString& p : patterns)
      matched |= QRegularExpression::fromWildcard(p).match(QString::fromLatin1(name)).hasMatch();
    EXPECT_TRUE(matched) << name;
  }
}

TEST_F(PadForgeTest, DamagedProgramFilesAreReportedAndKeptAsTheyAre) {
  const std::string def = main_->Files().DefPath(), opt = main_->Files().OptPath();
  main_->close();
  main_.reset();
  writeFileAtomic(def, "object X: TqnKBDefaults\n  Nonsense = 1\nend\n");
  writeFileAtomic(opt, "TPF0\x01");
  ui_.messages.clear();
  main_ = std::make_unique<MainWindow>(setup_);
  main_->show();
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].rfind("Error reading " + def, 0), 0u);
  EXPECT_EQ(ui_.messages[1].rfind("Error reading " + opt, 0), 0u);
  // The designer works with empty defaults and options ...
  run(ActionId::FileNew);
  EXPECT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
  // ... and leaves the damaged files alone at exit.
  EXPECT_TRUE(main_->close());
  EXPECT_EQ(readFile(def), "object X: TqnKBDefaults\n  Nonsense = 1\nend\n");
  EXPECT_EQ(readFile(opt), "TPF0\x01");
}

// A language list that is no collection is passed over: the rest of the
// options are read without a word, and the file is written back at exit.
TEST_F(PadForgeTest, OptionsWhoseLanguageListIsNoCollectionAreReadAndWrittenBack) {
  const std::string opt = main_->Files().OptPath();
  main_->close();
  main_.reset();
  const std::string damaged = model::ObjectTextToBinaryString(
      "object TDesignerOptions\r\n  CaptionZoom = 7\r\n  LanguageList = 'VBScript'\r\n"
      "  KeypoolFile = '/pool.kbp'\r\nend\r\n");
  writeFileAtomic(opt, damaged);
  ui_.messages.clear();
  openMainWindow();
  EXPECT_EQ(ui_.messages, std::vector<std::string>{});
  EXPECT_EQ(main_->Files().Options().CaptionZoom(), 7);
  EXPECT_EQ(main_->Files().Options().KeypoolFile(), "/pool.kbp"_ansi);
  EXPECT_TRUE(main_->Files().Options().LanguageList().empty());
  EXPECT_TRUE(main_->close());
  main_.reset();
  EXPECT_NE(readFile(opt), damaged) << "not written back";
  TDesignerOptions written(nullptr);
  ASSERT_TRUE(LoadOptions(written, opt));
  EXPECT_EQ(written.CaptionZoom(), 7);
  EXPECT_EQ(written.KeypoolFile(), "/pool.kbp"_ansi);
  EXPECT_TRUE(written.LanguageList().empty());
}

TEST_F(PadForgeTest, AnInstalledPadForgeStartsFromTheShippedOptionsAndKeepsTheUsersFilesInTheConfigFolder) {
  main_->close();
  main_.reset();
  // <prefix>/bin/PadForge with its options in <prefix>/share/clavo; both
  // folders writable, as in a prefix under the user's home.
  const fs::path prefix = dir_ / "prefix", config = dir_ / "config";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "clavo");
  fs::copy_file(SHIPPED_OPTIONS, prefix / "share" / "clavo" / "PadForge.opt");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string restore = oldConfig ? oldConfig : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setup_.programPath = (prefix / "bin" / "PadForge").string();
  main_ = std::make_unique<MainWindow>(setup_);
  main_->show();
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");

  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_NE(main_->Files().Options().FindLanguage("VBScript"_ansi), nullptr) << "the shipped options were not read";
  main_->Files().DebugLines().push_back("a line"_ansi);
  EXPECT_TRUE(main_->close());
  for (const char* name : {"PadForge.def", "PadForge.opt", "Debug.txt"}) {
    EXPECT_TRUE(fs::exists(config / "quillon" / name)) << name;
    EXPECT_FALSE(fs::exists(prefix / "bin" / name)) << name;
  }
}

// A start-up whose options file, or the keypool file they name, is damaged,
// with the real message box and the stay-on-top splash as the program shows
// them: the box comes before the frame shows, stands alone and in front,
// and says what is damaged.
class DamagedFilesStartTest : public MainWindowFixture {};

TEST_F(DamagedFilesStartTest, TheMessageIsTheTopmostWindowAndSaysWhatIsDamaged) {
  const std::string opt = DesignerFilePath(setup_.programPath, ".opt");
  const std::string pool = (dir_ / "pool.kbt").string();
  writeFileAtomic(pool, "object Pool: TqnKBKeyboard\n  sWidth = 40\n  sHei");
  struct Case {
    const char* name;
    std::string options;
    QStringList says;
    bool optionsKept;  // the options file is left as it is at exit
  };
  const Case cases[] = {
      {"damaged options",
       "TPF0\x01",
       {QString::fromStdString("Error reading " + opt + ":"),
        QString::fromStdString("The options file " + opt +
                               " is damaged: option changes made in this session will not be saved.")},
       true},
      {"a keypool cut off in a property",
       model::ObjectTextToBinaryString("object TDesignerOptions\r\n  KeypoolFile = '" + pool + "'\r\nend\r\n"),
       {"Error opening keypool file:\n'=' expected on line 3"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileAtomic(opt, c.options);
    AboutWindow splash;
    splash.show();
    QtDesignerUi boxes;
    boxes.SetSplash(&splash);
    setup_.ui = &boxes;
    setup_.splash = &splash;
    QString text;
    bool splashShown = true, alone = false;
    QStringList onTop;
    onModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      text = box->text();
      splashShown = splash.isVisible();
      alone = box->parentWidget() == nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != box && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) onTop << w->windowTitle();
      EXPECT_TRUE(box->grab().save(QString(CLAVO_BUILD_DIR) + "/damaged-start-message.png"));
      box->accept();
    });
    openMainWindow();
    EXPECT_FALSE(splashShown);
    EXPECT_EQ(onTop, QStringList{});
    EXPECT_TRUE(alone) << "no box tied to the frame before it shows";
    for (const QString& said : c.says) EXPECT_TRUE(text.contains(said)) << text.toStdString();
    closeMainWindow();
    setup_.ui = &ui_;
    if (c.optionsKept) {
      EXPECT_EQ(readFile(opt), c.options);
    }
  }
}

TEST_F(PadForgeTest, OpeningADamagedFileShowsOneMessageAndLeavesNoWindow) {
  // A good keyboard stays open and unchanged throughout.
  run(ActionId::FileNew);
  run(ActionId::ToolsKey);
  drag({20, 20}, {60, 60});
  KeyboardWindow* kept = main_->Windows().GetActiveKeyboard();
  const std::string keptImage = kept->Document().GetKeyboard()->SaveToBinaryString();

  const std::string keyboard = kept->Document().GetKeyboard()->SaveToBinaryString();
  MemoryStream defaultsBlock;
  kept->Document().Defaults().SaveToStream(defaultsBlock, true);
  const std::string defaults = defaultsBlock.bytes();
  auto le = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const std::string head = le(286) + le(int32_t(defaults.size())) + defaults;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"past-end.clavo", le(286) + le(1 << 30) + defaults},
      {"negative.clavo", le(286) + le(-4) + defaults},
      {"keyboard-past-end.clavo", head + le(int32_t(keyboard.size() + 1)) + keyboard},
      {"empty-keyboard.clavo", head + le(0) + keyboard},
      {"empty-defaults.clavo", le(286) + le(0) + le(int32_t(keyboard.size())) + keyboard},
      {"cut.clavo", head + le(int32_t(keyboard.size())) + "XXXX" + keyboard.substr(4)},
      {"version2.clavo", le(276) + keyboard},
      {"version1.clavo", std::string("\x10", 1) + keyboard},
      {"binary.kbt", keyboard},
      {"broken.kbt", "object Keyboard: TqnKBKeyboard\n  sWidth = \n"},
      {"empty.clavo", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir_ / c.name).string();
    writeFileAtomic(path, c.bytes);
    ui_.messages.clear();
    ui_.fileAnswers = {path};
    ui_.boxAnswers = {BoxAnswer::Yes};  // old files: convert
    run(ActionId::FileOpen);
    ASSERT_FALSE(ui_.messages.empty());
    const std::string& error = ui_.messages.back();
    EXPECT_EQ(error.rfind("Error opening keyboard file:\r\n", 0), 0u) << error;
    // An old file asks first; nothing else shows.
    EXPECT_EQ(ui_.messages.size(), ui_.messages[0].rfind("This is a version", 0) == 0 ? 2u : 1u);
    EXPECT_EQ(main_->Windows().KeyboardWindows().size(), 1u);
  }
  // Declining the conversion of an old file cancels silently.
  ui_.messages.clear();
  ui_.fileAnswers = {(dir_ / "version2.clavo").string()};
  ui_.boxAnswers = {BoxAnswer::No};
  run(ActionId::FileOpen);
  EXPECT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(main_->Windows().KeyboardWindows().size(), 1u);
  EXPECT_EQ(kept->Document().GetKeyboard()->SaveToBinaryString(), keptImage);
}

// File names are the file system's, in UTF-8: a keyboard saved under a name
// the code page cannot hold reopens under it, and the window and the
// message of a failed open name it as it is.
TEST_F(PadForgeTest, FileNamesOutsideTheCodePageShowAsTheyAre) {
  for (const char* name : {"日本.kbt", "ĉapelo.clavo", "é.kbt"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir_ / name).string();
    run(ActionId::FileNew);
    ui_.fileAnswers = {path};
    run(ActionId::FileSaveAs);
    EXPECT_EQ(active().windowTitle(), QString::fromStdString(path));
    run(ActionId::FileClose);
    ui_.fileAnswers = {path};
    run(ActionId::FileOpen);
    ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
    EXPECT_EQ(active().windowTitle(), QString::fromStdString(path));
    run(ActionId::FileClose);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messages.front();

    const std::string folder = (dir_ / ("folder " + std::string(name))).string();
    std::filesystem::create_directory(folder);
    ui_.fileAnswers = {folder};
    run(ActionId::FileOpen);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0], "Error opening keyboard file:\r\nCannot open file \"" + folder + "\". Is a directory");
    ui_.messages.clear();
  }
}

TEST_F(PadForgeTest, PastingAWholeKeyboardOpensItInANewWindow) {
  run(ActionId::FileNew);
  KeyboardWindow* first = main_->Windows().GetActiveKeyboard();
  const std::string image = first->Document().GetKeyboard()->SaveToBinaryString();
  ui_.clipboard = "object Keyboard: TqnKBKeyboard\n  sWidth = 300\n  object Key1: TqnKBKey\n  end\nend\n";
  run(ActionId::EditPaste);
  ASSERT_EQ(main_->Windows().KeyboardWindows().size(), 2u);
  EXPECT_NE(main_->Windows().GetActiveKeyboard(), first);
  EXPECT_EQ(allNames(), (std::vector<std::string>{"Key1"}));
  EXPECT_EQ(first->Document().GetKeyboard()->SaveToBinaryString(), image);
  // A keyboard text that does not read gives a message and no window.
  main_->MdiArea().setActiveSubWindow(first);
  ui_.clipboard = "object Keyboard: TqnKBKeyboard\n  sWidth = 'wide'\nend\n";
  run(ActionId::EditPaste);
  settle();
  EXPECT_EQ(main_->Windows().KeyboardWindows().size(), 2u);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].rfind("Could not paste object:\r\n", 0), 0u);
}

TEST_F(PadForgeTest, ActionsFollowTheActiveWindowAndItsSelection) {
  main_->Actions().UpdateActions();
  EXPECT_FALSE(main_->Actions().Action(ActionId::FileSave)->isEnabled());
  EXPECT_FALSE(main_->Actions().Action(ActionId::EditCopy)->isEnabled());
  EXPECT_TRUE(main_->Actions().Action(ActionId::FileNew)->isEnabled());
  run(ActionId::FileNew);
  EXPECT_TRUE(main_->Actions().Action(ActionId::FileSave)->isEnabled());
  EXPECT_TRUE(main_->Actions().Action(ActionId::EditCopy)->isEnabled());  // the keyboard is selected
  ui_.clipboard.reset();
  main_->Actions().UpdateActions();
  EXPECT_FALSE(main_->Actions().Action(ActionId::EditPaste)->isEnabled());
  ui_.clipboard = "x";
  main_->Actions().UpdateActions();
  EXPECT_TRUE(main_->Actions().Action(ActionId::EditPaste)->isEnabled());
  run(ActionId::ToolsKey);
  drag({20, 20}, {60, 60});
  main_->Actions().UpdateActions();
  EXPECT_FALSE(main_->Actions().Action(ActionId::EditPaste)->isEnabled());  // a key is no target
  // The preview: Run puts the keyboard, MenuOn once.
  run(ActionId::FileRun);
  run(ActionId::FileRun);
  EXPECT_TRUE(main_->Actions().Action(ActionId::FileCloseRuntime)->isEnabled());
  run(ActionId::FileCloseRuntime);
  EXPECT_EQ(preview_.calls.size(), 5u);
  EXPECT_EQ(preview_.calls[1], "MenuOn 0");
  // The tool cursor: locked key tool shows 101.
  run(ActionId::ToolsKey);
  run(ActionId::ToolsKey);
  EXPECT_EQ(active().Document().GetKeyboard()->Cursor(), 101);
  run(ActionId::ToolsKey);
  EXPECT_EQ(active().Document().GetKeyboard()->Cursor(), 1);
}

TEST_F(PadForgeTest, ZoomKeepsTheUnzoomedViewAndHintsReachTheStatusBar) {
  run(ActionId::FileNew);
  active().Document().GetKeyboard()->SetBounds(0, 0, 1000, 800);
  active().View().syncSize();
  settle();
  QScrollBar* h = active().Scroll().horizontalScrollBar();
  QScrollBar* v = active().Scroll().verticalScrollBar();
  h->setValue(101);
  v->setValue(61);
  run(ActionId::Zoom200);
  EXPECT_EQ(h->value(), 202);
  EXPECT_EQ(v->value(), 122);
  run(ActionId::Zoom300);
  EXPECT_EQ(h->value(), 303);
  EXPECT_EQ(active().View().width(), 3000);

  QStatusTipEvent tip(main_->Actions().Action(ActionId::FileOpen)->statusTip());
  QApplication::sendEvent(main_.get(), &tip);
  EXPECT_EQ(main_->statusBar()->findChild<QLabel*>()->text(), "Open keyboard file");
}

TEST_F(PadForgeTest, AboutShowsTheEllipseCutSplashCentredOnTheFrameAndAClickHidesIt) {
  AboutWindow about;
  about.SetFrame(main_.get());
  main_->SetAbout(&about);
  run(ActionId::HelpAbout);
  EXPECT_TRUE(about.isVisible());
  EXPECT_EQ(about.size(), QSize(301, 301));
  EXPECT_EQ(about.mask(), QRegion(0, 0, 300, 300, QRegion::Ellipse));
  const QRect frame = main_->geometry();
  EXPECT_EQ(about.x(), frame.x() + (main_->contentsRect().width() - 301) / 2);
  QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(150, 150));
  EXPECT_FALSE(about.isVisible());
  main_->SetAbout(nullptr);
}

TEST_F(PadForgeTest, TheToolBarsAndTheInspectorAreReadableAtTheDefaultSize) {
  // The program's own size, a new keyboard with a key selected.
  main_->resize(790, 620);
  run(ActionId::FileNew);
  run(ActionId::ToolsKey);
  drag({20, 20}, {60, 60});
  settle();
  InspectorWindow& inspector = *main_->Windows().GetPropEditor();
  EXPECT_EQ(inspector.ObjectCombo().currentText(), "Key1 (TKey)");

  // Every name fits its column (PressedOffsetX and PressedOffsetY read in
  // full), and each tells its full name in a tooltip.
  designlib::qt::QtPropertyEditor& grid = inspector.PropGrid();
  const int column = grid.view()->header()->sectionSize(0);
  QAbstractItemModel* rows = grid.view()->model();
  std::vector<std::string> names;
  for (int r = 0; r < rows->rowCount(); ++r) {
    const QString name = rows->index(r, 0).data().toString();
    names.push_back(name.toStdString());
    EXPECT_LE(grid.nameWidth(name, grid.grid().RowEditor(r)->Level()), column) << name.toStdString();
    EXPECT_EQ(rows->index(r, 0).data(Qt::ToolTipRole).toString(), name);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "PressedOffsetX"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "PressedOffsetY"), names.end());
  // The value column keeps room to be read.
  EXPECT_GE(grid.view()->viewport()->width() - column, 100);
  // The tabs show their whole names.
  QTabBar* tabs = inspector.Pages().tabBar();
  EXPECT_EQ(tabs->tabText(1), "Objects");
  EXPECT_LE(tabs->sizeHint().width(), tabs->width());

  // Every tool button shows a drawn picture (the theme's or our own).
  for (QToolBar* bar : main_->findChildren<QToolBar*>())
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      const QImage picture = a->icon().pixmap(24, 24).toImage();
      int drawn = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) drawn += qAlpha(picture.pixel(x, y)) > 0;
      EXPECT_GT(drawn, 40) << a->objectName().toStdString();
    }

  const QString dir = QString(CLAVO_BUILD_DIR) + "/";
  EXPECT_TRUE(inspector.grab().save(dir + "padforge-inspector.png"));
  QRect bars;
  for (QToolBar* bar : main_->findChildren<QToolBar*>()) bars |= bar->geometry();
  EXPECT_TRUE(main_->grab(bars).save(dir + "padforge-toolbars.png"));
  EXPECT_TRUE(main_->grab().save(dir + "padforge-default-size.png"));
}

TEST_F(PadForgeTest, WithTheShippedDefaultsNewObjectsLookLikeTheShippedKeyboards) {
  closeMainWindow();
  // (Closing wrote files of its own.)
  fs::copy_file(SHIPPED_DEFAULTS, dir_ / "PadForge.def", fs::copy_options::overwrite_existing);
  fs::copy_file(SHIPPED_OPTIONS, dir_ / "PadForge.opt", fs::copy_options::overwrite_existing);
  openMainWindow();
  main_->resize(790, 620);
  EXPECT_TRUE(ui_.messages.empty());
  run(ActionId::FileNew);
  active().resize(480, 300);
  active().Document().GetKeyboard()->SetSnapToGrid(false);
  run(ActionId::ToolsPanel);
  drag({20, 20}, {300, 200});
  auto* panel = dynamic_cast<TqnKBPanel*>(active().Document().Selection().Objects().at(0));
  run(ActionId::ToolsKey);
  drag({40, 40}, {80, 80});
  auto* key = dynamic_cast<TqnKBKey*>(active().Document().Selection().Objects().at(0));
  run(ActionId::ToolsLabel);
  drag({100, 40}, {160, 60});
  auto* label = dynamic_cast<TqnKBLabel*>(active().Document().Selection().Objects().at(0));
  ASSERT_TRUE(panel && key && label);
  ASSERT_EQ(key->Parent(), panel);

  // The shipped keyboard's keys, pages and key captions.
  TqnKBKeyboard standard(nullptr);
  ASSERT_TRUE(LoadKeyboardFileDesigner(standard, CLAVO_SOURCE_DIR "/examples/standard.kbt", nullptr));
  auto* esc = dynamic_cast<TqnKBKey*>(standard.FindComponentDeep("KeyEsc"));
  auto* page = dynamic_cast<TqnKBPage*>(standard.FindComponentDeep("MainPage"));
  ASSERT_TRUE(esc && page);
  auto* caption = dynamic_cast<TqnKBLabel*>(esc->Caption()->Items(0));
  ASSERT_NE(caption, nullptr);
  auto bevel = [](const TqnKBBevel& b) {
    return std::vector<int>{int(b.Border()), b.BorderWidth(), int(b.Outer()), b.OuterWidth(), int(b.Inner()),
                            b.InnerWidth(), b.Spacing(), int(b.TopColor()), int(b.BottomColor())};
  };
  EXPECT_EQ(key->GetColor(), esc->GetColor());
  EXPECT_EQ(bevel(*key->ReleasedBevel()), bevel(*esc->ReleasedBevel()));
  EXPECT_EQ(bevel(*key->PressedBevel()), bevel(*esc->PressedBevel()));
  EXPECT_EQ(panel->GetColor(), page->GetColor());
  EXPECT_EQ(bevel(*panel->Bevel()), bevel(*page->Bevel()));
  EXPECT_EQ(active().Document().GetKeyboard()->GetColor(), standard.GetColor());
  EXPECT_EQ(label->Font()->Name(), caption->Font()->Name());
  EXPECT_EQ(label->Font()->Color(), caption->Font()->Color());
  // A label is filled with the keys' colour: seen on a key as its caption
  // is, and seen on the dark keyboard too.
  EXPECT_FALSE(label->Transparent());
  EXPECT_EQ(label->GetColor(), esc->GetColor());
  EXPECT_EQ(label->GetText(), "Label"_ansi);
  // A key stands out from its panel.
  EXPECT_NE(key->GetColor(), panel->GetColor());
  // Drawing with the tools records no keystrokes or captions from the
  // prototypes.
  EXPECT_EQ(key->Caption()->Count(), 0);
  EXPECT_TRUE(key->Keystrokes()->Inputs().empty());
  active().Document().Selection().Select(key);
  settle();
  EXPECT_TRUE(main_->grab().save(QString(CLAVO_BUILD_DIR) + "/padforge-shipped-defaults.png"));
}

TEST_F(PadForgeTest, HelpOpensTheGuidesPageOfWhereTheUserIsOrSaysWhyItCannot) {
  auto url = [&](const char* page) {
    return QUrl::fromLocalFile(QString::fromStdString((dir_ / "guide" / page).string())).toString().toStdString();
  };
  // No guide beside the program: said, not silent.
  run(ActionId::HelpContents1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].rfind("The user guide was not found:\r\n", 0), 0u) << ui_.messages[0];
  EXPECT_TRUE(ui_.openedUrls.empty());

  fs::copy(CLAVO_BUILD_DIR "/designer/guide", dir_ / "guide");
  ui_.messages.clear();
  run(ActionId::HelpContents1);
  EXPECT_EQ(ui_.openedUrls, (std::vector<std::string>{url("index.html")}));
  // F1 opens the page of the control with the focus.
  run(ActionId::FileNew);
  run(ActionId::ToolsKey);
  drag({20, 20}, {60, 60});
  contextCommand({30, 30}, "Edit caption...");
  struct Case {
    QWidget* focus;
    const char* page;
  };
  const Case cases[] = {
      {&main_->Windows().GetPropEditor()->PropGrid(), "inspector.html"},
      {&main_->Windows().KeyboardWindows().at(0)->View(), "main-window.html"},
      {main_->MdiArea().activeSubWindow(), "caption-editor.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    ui_.openedUrls.clear();
    c.focus->setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : c.focus, Qt::Key_F1);
    settle();
    EXPECT_EQ(ui_.openedUrls, (std::vector<std::string>{url(c.page)}));
  }
  // No browser could be started: said, with the page to open by hand.
  ui_.browserStarts = false;
  run(ActionId::HelpContents1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "No web browser could be started to show the user guide. Open this page in a browser:\r\n" +
                                 (dir_ / "guide" / "index.html").string());
}

TEST_F(PadForgeTest, ScreenshotOfTheMainWindowWithAKeyboard) {
  main_->resize(790, 620);
  run(ActionId::FileNew);
  active().resize(560, 330);
  active().Document().GetKeyboard()->SetShowGrid(true);
  active().Document().GetKeyboard()->SetSnapToGrid(false);
  run(ActionId::ToolsPanel);
  drag({250, 20}, {480, 200});
  for (int i = 0; i < 4; ++i) {
    run(ActionId::ToolsKey);
    drag({20 + i * 50, 20}, {60 + i * 50, 60});
  }
  run(ActionId::ToolsRegion);
  drag({20, 100}, {120, 140});
  run(ActionId::ToolsImage);
  drag({140, 100}, {220, 160});
  run(ActionId::ToolsKey);
  drag({270, 40}, {330, 90});
  run(ActionId::ToolsKey);
  drag({350, 40}, {410, 90});
  drag({10, 10}, {230, 70});  // band-select the four keys
  settle();
  EXPECT_EQ(allNames().size(), 9u);
  EXPECT_EQ(selectedNames().size(), 4u);
  const QString path = QString(CLAVO_BUILD_DIR) + "/padforge-screenshot.png";
  EXPECT_TRUE(main_->grab().save(path));
}

TEST_F(PadForgeTest, ScreenshotWithTheShippedKeyboardOpenAndAKeyClicked) {
  main_->resize(1230, 680);
  settle();
  const fs::path file = dir_ / "standard.kbt";
  fs::copy_file(CLAVO_SOURCE_DIR "/examples/standard.kbt", file);
  KeyboardWindow* w = main_->Documents().OpenKeyboardFile(file.string());
  ASSERT_NE(w, nullptr);
  // The keyboard beside the inspector, the script editor below it.
  const int left = main_->Windows().GetPropEditor()->frameGeometry().right() + 1;
  w->setGeometry(left, 0, 940, 310);
  if (ScriptEditorWindow* editor = ExistingScriptEditor(*main_)) editor->setGeometry(left, 310, 940, 260);
  main_->MdiArea().setActiveSubWindow(w);
  settle();
  EXPECT_EQ(w->windowTitle().toStdString(), file.string());
  // A click on the key A selects it and the inspector shows it.
  auto* key = dynamic_cast<TControl*>(active().Document().GetKeyboard()->FindComponentDeep("KeyA"));
  ASSERT_NE(key, nullptr);
  QPoint at(key->Width() / 2, key->Height() / 2);
  for (const TControl* c = key; c && c != active().Document().GetKeyboard(); c = c->Parent())
    at += QPoint(c->Left(), c->Top());
  click(at);
  settle();
  EXPECT_EQ(selectedNames(), (std::vector<std::string>{"KeyA"}));
  EXPECT_EQ(main_->Windows().GetPropEditor()->ObjectCombo().currentText().toStdString(), "KeyA (TKey)");
  EXPECT_TRUE(main_->grab().save(QString(CLAVO_BUILD_DIR) + "/padforge-keyboard.png"));
}

}  // namespace
}  // namespace clavo::designer::testing
