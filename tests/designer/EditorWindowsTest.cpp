// The designer's editing windows driven offscreen with QTest events: the
// caption editor, the keystroke editor (recording, drag and drop), the
// indicator and sound editors, the keypool and the scale dialog, each on a
// real main window.
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <functional>

#include "PadForgeFixture.h"
#include "clavo/designer/editors/Keypool.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/RecordingSoundPlayer.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/VirtualKeys.h"
#include "clavo/scripting/EventFakerList.h"
#include "editors/CaptionEditorWindow.h"
#include "editors/IndicatorEditorWindow.h"
#include "editors/KeypoolPane.h"
#include "editors/KeystrokeEditorWindow.h"
#include "editors/ScaleDialog.h"
#include "editors/SoundEditorDialog.h"
#include "inspector/InspectorWindow.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer::testing {
namespace {

class EditorWindowsTest : public PadForgeTest {
 protected:
  // A new keyboard window with snapping off and one key drawn at 20,20.
  TqnKBKey* keyboardWithKey() {
    run(ActionId::FileNew);
    active().Document().GetKeyboard()->SetSnapToGrid(false);
    run(ActionId::ToolsKey);
    drag({20, 20}, {60, 60});
    return dynamic_cast<TqnKBKey*>(active().Document().Selection().Objects().at(0));
  }
  void backToKeyboard() {
    main_->MdiArea().setActiveSubWindow(main_->Windows().KeyboardWindows().at(0));
    settle();
  }
  template <class Window>
  std::vector<Window*> windows() {
    std::vector<Window*> out;
    for (QMdiSubWindow* w : main_->MdiArea().subWindowList())
      if (auto* x = qobject_cast<Window*>(w)) out.push_back(x);
    return out;
  }
  void screenshot(const char* name) {
    settle();
    EXPECT_TRUE(main_->grab().save(QString(CLAVO_BUILD_DIR) + "/" + name));
  }
};

// ---- caption editor ----

TEST_F(EditorWindowsTest, ACaptionDrawnInTheEditorReachesTheKeyOnApplyAndRoundTrips) {
  TqnKBKey* key = keyboardWithKey();
  ASSERT_NE(key, nullptr);
  contextCommand({30, 30}, "Edit caption...");
  auto editors = windows<CaptionEditorWindow>();
  ASSERT_EQ(editors.size(), 1u);
  CaptionEditorWindow& editor = *editors[0];
  EXPECT_EQ(editor.windowTitle(), "Key1 Caption editor (100%)");
  EXPECT_EQ(editor.View().size(), QSize(40, 40));

  // The key tool draws nothing here; the label tool draws a label named
  // in the whole keyboard.
  run(ActionId::ToolsKey);
  dragMouse(&editor.View(), {5, 5}, {35, 20});
  EXPECT_TRUE(editor.Editor().AllObjects().empty());
  run(ActionId::ToolsLabel);
  dragMouse(&editor.View(), {5, 5}, {35, 20});
  ASSERT_EQ(editor.Editor().AllObjects().size(), 1u);
  EXPECT_EQ(editor.Editor().AllObjects()[0]->Name(), "Label1");
  EXPECT_EQ(key->Caption()->Count(), 0) << "nothing reaches the key before Apply";

  QTest::mouseClick(editor.ApplyButton(), Qt::LeftButton);
  ASSERT_EQ(key->Caption()->Count(), 1);
  EXPECT_EQ(key->Caption()->Items(0)->Name(), "Label1");
  EXPECT_NE(dynamic_cast<TqnKBLabel*>(key->Caption()->Items(0)), nullptr);
  // A second Apply replaces the first copies.
  QTest::mouseClick(editor.ApplyButton(), Qt::LeftButton);
  EXPECT_EQ(key->Caption()->Count(), 1);
  screenshot("caption-editor.png");

  // Opening it again brings the same window forward.
  backToKeyboard();
  contextCommand({30, 30}, "Edit caption...");
  EXPECT_EQ(windows<CaptionEditorWindow>().size(), 1u);

  // Drawn, then cancelled: the key keeps its caption.
  run(ActionId::ToolsLabel);
  dragMouse(&editor.View(), {5, 22}, {35, 36});
  QTest::mouseClick(editor.CancelButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(windows<CaptionEditorWindow>().empty());
  EXPECT_EQ(key->Caption()->Count(), 1);

  // Saved and reopened, the key still shows its label.
  const std::string path = (dir_ / "caption.kbt").string();
  backToKeyboard();
  ui_.fileAnswers = {path};
  run(ActionId::FileSaveAs);
  KeyboardWindow* reopened = main_->Documents().OpenKeyboardFile(path);
  ASSERT_NE(reopened, nullptr);
  auto* key2 = dynamic_cast<TqnKBKey*>(reopened->Document().GetKeyboard()->FindComponent("Key1"));
  ASSERT_NE(key2, nullptr);
  ASSERT_EQ(key2->Caption()->Count(), 1);
  EXPECT_EQ(key2->Caption()->Items(0)->Name(), "Label1");
}

TEST_F(EditorWindowsTest, TheInspectorFollowsTheCaptionEditorAndTheFileCommandsActOnItsKeyboard) {
  TqnKBKey* key = keyboardWithKey();
  ASSERT_NE(key, nullptr);
  KeyboardWindow* keyboardWindow = &active();
  contextCommand({30, 30}, "Edit caption...");
  CaptionEditorWindow& editor = *windows<CaptionEditorWindow>().at(0);
  run(ActionId::ToolsLabel);
  dragMouse(&editor.View(), {5, 5}, {35, 20});
  settle();
  ASSERT_EQ(main_->MdiArea().activeSubWindow(), &editor);

  // The inspector lists the editor's objects and shows the new label.
  InspectorWindow& inspector = *main_->Windows().GetPropEditor();
  EXPECT_EQ(inspector.ObjectCombo().currentText(), "Label1 (TLabel)");
  QTreeWidget& tree = inspector.ObjectTree();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "Caption");
  ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "Label1");
  // Its text is typed there.
  auto* label = dynamic_cast<TqnKBLabel*>(editor.Editor().AllObjects().at(0));
  ASSERT_NE(label, nullptr);
  const AnsiString drawn = label->GetText();
  typeIntoRow(inspector.PropGrid(), "Text", "Hi");
  EXPECT_EQ(label->GetText(), "Hi"_ansi);
  // Undo in the editor takes the text back, redo gives it again.
  main_->MdiArea().setActiveSubWindow(&editor);
  run(ActionId::EditUndo);
  EXPECT_EQ(dynamic_cast<TqnKBLabel*>(editor.Editor().AllObjects().at(0))->GetText(), drawn);
  run(ActionId::EditRedo);
  label = dynamic_cast<TqnKBLabel*>(editor.Editor().AllObjects().at(0));
  EXPECT_EQ(label->GetText(), "Hi"_ansi);

  // With the editor in front, the file commands act on the key's keyboard.
  QTest::mouseClick(editor.ApplyButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(main_->Windows().GetActiveKeyboard(), keyboardWindow);
  main_->Actions().UpdateActions();
  for (ActionId id : {ActionId::FileSave, ActionId::FileSaveAs, ActionId::FileClose, ActionId::FileRun})
    EXPECT_TRUE(main_->Actions().Action(id)->isEnabled()) << int(id);
  run(ActionId::FileRun);
  // (A label's text is written as its lines.)
  EXPECT_NE(std::string(utf16ToAnsi(preview_.lastText).bytes()).find("'Hi'"), std::string::npos);
  const std::string path = (dir_ / "caption.kbt").string();
  ui_.fileAnswers = {path};
  run(ActionId::FileSaveAs);
  EXPECT_EQ(keyboardWindow->Document().FileName(), path);
  EXPECT_NE(readFile(path).find("'Hi'"), std::string::npos);
  screenshot("caption-editor-inspector.png");

  // OK closes the editor; its keyboard window and its selection come back.
  QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(windows<CaptionEditorWindow>().empty());
  EXPECT_EQ(main_->MdiArea().activeSubWindow(), keyboardWindow);
  EXPECT_EQ(inspector.ObjectCombo().currentText(), "Key1 (TKey)");
  ASSERT_EQ(key->Caption()->Count(), 1);
  EXPECT_EQ(dynamic_cast<TqnKBLabel*>(key->Caption()->Items(0))->GetText(), "Hi"_ansi);
}

TEST_F(EditorWindowsTest, AnIndicatorCaptionIsEditedInANestedCaptionEditor) {
  TqnKBKey* key = keyboardWithKey();
  key->SetBounds(key->Left(), key->Top(), 80, 80);
  contextCommand({30, 30}, "Edit caption...");
  CaptionEditorWindow& outer = *windows<CaptionEditorWindow>().at(0);
  run(ActionId::ToolsIndicator);
  dragMouse(&outer.View(), {10, 10}, {50, 50});
  ASSERT_EQ(outer.Editor().AllObjects().size(), 1u);
  // The editor's own context menu opens the indicator's on caption.
  QTest::mouseClick(&outer.View(), Qt::RightButton, {}, {30, 30});
  settle();
  QAction* item = nullptr;
  for (QAction* a : outer.ContextMenu()->actions())
    if (a->text() == "Edit on caption..." && a->isVisible()) item = a;
  ASSERT_NE(item, nullptr);
  outer.ContextMenu()->hide();
  item->trigger();
  settle();
  ASSERT_EQ(windows<CaptionEditorWindow>().size(), 2u);
  CaptionEditorWindow* inner = nullptr;
  for (CaptionEditorWindow* w : windows<CaptionEditorWindow>())
    if (w != &outer) inner = w;
  EXPECT_EQ(inner->windowTitle(), "Indicator1 On caption editor (100%)");
  EXPECT_EQ(inner->Editor().GetRootKeyboard(), main_->Windows().KeyboardWindows().at(0)->Document().GetKeyboard());
  run(ActionId::ToolsLabel);
  dragMouse(&inner->View(), {5, 5}, {35, 20});
  QTest::mouseClick(inner->OkButton(), Qt::LeftButton);
  QTest::mouseClick(outer.OkButton(), Qt::LeftButton);
  settle();
  ASSERT_EQ(key->Caption()->Count(), 1);
  auto* ind = dynamic_cast<TqnKBIndicator*>(key->Caption()->Items(0));
  ASSERT_NE(ind, nullptr);
  EXPECT_EQ(ind->Name(), "Indicator1");
  ASSERT_EQ(ind->OnCaption()->Count(), 1);
  EXPECT_EQ(ind->OnCaption()->Items(0)->Name(), "Label1");
}

TEST_F(EditorWindowsTest, DeletingTheKeyClosesItsEditors) {
  keyboardWithKey();
  contextCommand({30, 30}, "Edit caption...");
  backToKeyboard();
  contextCommand({30, 30}, "Edit keystrokes...");
  EXPECT_EQ(windows<CaptionEditorWindow>().size(), 1u);
  EXPECT_EQ(windows<KeystrokeEditorWindow>().size(), 1u);
  backToKeyboard();
  contextCommand({30, 30}, "Delete");
  settle();
  EXPECT_TRUE(windows<CaptionEditorWindow>().empty());
  EXPECT_TRUE(windows<KeystrokeEditorWindow>().empty());
}

// ---- keystroke editor ----

void sendKey(QWidget* to, QEvent::Type type, int qtKey, quint32 keysym, bool repeat = false) {
  QKeyEvent e(type, qtKey, Qt::NoModifier, 0, keysym, 0, QString(), repeat);
  QApplication::sendEvent(to, &e);
}

// A drop of the given data on a tree item, as Qt delivers it.
void dropOn(QTreeWidget* tree, QTreeWidgetItem* item, const char* format, const QByteArray& payload) {
  ASSERT_NE(item, nullptr);
  QMimeData data;
  data.setData(format, payload);
  const QPoint at = tree->visualItemRect(item).center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(tree->viewport(), &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(tree->viewport(), &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(tree->viewport(), &drop);
}

std::vector<std::string> treeTexts(QTreeWidget* tree) {
  std::vector<std::string> out;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    out.push_back(std::string(size_t(depth) * 2, ' ') + (*it)->text(0).toStdString());
  }
  return out;
}

TEST_F(EditorWindowsTest, RecordingShiftAThenDroppingKeysBuildsTheKeysTree) {
  TqnKBKey* key = keyboardWithKey();
  contextCommand({30, 30}, "Edit keystrokes...");
  ASSERT_EQ(windows<KeystrokeEditorWindow>().size(), 1u);
  KeystrokeEditorWindow& w = *windows<KeystrokeEditorWindow>()[0];
  EXPECT_EQ(w.windowTitle(), "Keystrokes editor");
  EXPECT_EQ(w.KeyList()->count(), 116);

  // Shift down, A down (repeated by the platform), A up, Shift up.
  QTest::mouseClick(w.RecordButton(), Qt::LeftButton);
  EXPECT_FALSE(w.RecordButton()->isEnabled());
  EXPECT_FALSE(w.OkButton()->isEnabled());
  EXPECT_TRUE(w.StopButton()->isEnabled());
  sendKey(&w, QEvent::KeyPress, Qt::Key_Shift, 0xFFE1);
  sendKey(&w, QEvent::KeyPress, Qt::Key_A, 'A');
  sendKey(&w, QEvent::KeyPress, Qt::Key_A, 'A', true);
  sendKey(&w, QEvent::KeyRelease, Qt::Key_A, 'A');
  sendKey(&w, QEvent::KeyRelease, Qt::Key_Shift, 0xFFE1);
  QTest::mouseClick(w.StopButton(), Qt::LeftButton);
  EXPECT_TRUE(w.OkButton()->isEnabled());
  EXPECT_EQ(treeTexts(w.Tree()), (std::vector<std::string>{"Keystrokes", "  SHIFT", "    A"}));
  EXPECT_TRUE(key->Keystrokes()->IsEmpty()) << "the key's tree waits for Apply";

  QTest::mouseClick(w.ApplyButton(), Qt::LeftButton);
  TqnKBKeyNode* shift = key->Keystrokes()->Head();
  ASSERT_NE(shift, nullptr);
  EXPECT_EQ(shift->VirtualKey(), VK_SHIFT);
  ASSERT_NE(shift->Child(), nullptr);
  EXPECT_EQ(shift->Child()->VirtualKey(), 'A');
  EXPECT_EQ(shift->Next(), nullptr);
  const InputRecords& records = key->Keystrokes()->Inputs();
  ASSERT_EQ(records.size(), 4u);
  const uint16_t vks[] = {VK_SHIFT, 'A', 'A', VK_SHIFT};
  const bool ups[] = {false, false, true, true};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(records[i].wVk, vks[i]) << i;
    EXPECT_EQ((records[i].dwFlags & KEYEVENTF_KEYUP) != 0, ups[i]) << i;
  }

  // A key name dropped on A becomes its last child.
  dropOn(w.Tree(), w.ItemOf(w.Editor().Working().Head()->Child()), kKeyNameMime, "B");
  EXPECT_EQ(treeTexts(w.Tree()), (std::vector<std::string>{"Keystrokes", "  SHIFT", "    A", "      B"}));
  // Moving SHIFT onto B, inside its own subtree, drops nothing and shows
  // no message.
  w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0)->child(0));
  dropOn(w.Tree(), w.Tree()->topLevelItem(0)->child(0)->child(0)->child(0), kKeyNodeMime, {});
  EXPECT_EQ(treeTexts(w.Tree()), (std::vector<std::string>{"Keystrokes", "  SHIFT", "    A", "      B"}));
  EXPECT_TRUE(ui_.messages.empty());
  // Moving B onto the root makes it a top-level node after SHIFT.
  w.Tree()->setCurrentItem(w.Tree()->topLevelItem(0)->child(0)->child(0)->child(0));
  dropOn(w.Tree(), w.Tree()->topLevelItem(0), kKeyNodeMime, {});
  EXPECT_EQ(treeTexts(w.Tree()), (std::vector<std::string>{"Keystrokes", "  SHIFT", "    A", "  B"}));
  // A typed code and a double click on the extended flag.
  dropOn(w.Tree(), w.Tree()->topLevelItem(0), kKeyCodeMime, "$27");
  QTreeWidgetItem* right = w.Tree()->topLevelItem(0)->child(2);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->text(0), "RIGHT (Ext)");
  const QPoint at = w.Tree()->visualItemRect(right).center();
  // A real double click: press and release, then the second press.
  QTest::mouseClick(w.Tree()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(w.Tree()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(right->text(0), "RIGHT");
  screenshot("keystroke-editor.png");

  // Cancel drops these edits; the applied tree stays.
  QTest::mouseClick(w.CancelButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(windows<KeystrokeEditorWindow>().empty());
  EXPECT_EQ(key->Keystrokes()->NodeCount(), 2);
}

// While capturing, key presses in the code field are swallowed and the
// next release of a key with a code writes that code and ends the capture.
TEST_F(EditorWindowsTest, TheCodeFieldCapturesTheNextReleasedKey) {
  keyboardWithKey();
  contextCommand({30, 30}, "Edit keystrokes...");
  ASSERT_EQ(windows<KeystrokeEditorWindow>().size(), 1u);
  KeystrokeEditorWindow& w = *windows<KeystrokeEditorWindow>()[0];
  auto* code = w.findChild<KeyCodeEdit*>();
  ASSERT_NE(code, nullptr);
  QToolButton* get = nullptr;
  for (QToolButton* b : w.findChildren<QToolButton*>())
    if (b->text() == "Get") get = b;
  ASSERT_NE(get, nullptr);
  EXPECT_FALSE(w.Capturing());
  code->setText("$10");
  QTest::mouseClick(get, Qt::LeftButton);
  EXPECT_TRUE(w.Capturing());
  EXPECT_TRUE(get->isChecked());
  sendKey(code, QEvent::KeyPress, Qt::Key_A, 'A');
  EXPECT_EQ(code->text(), "$10");
  sendKey(code, QEvent::KeyRelease, Qt::Key_A, 'A');
  EXPECT_EQ(code->text(), "$41");
  EXPECT_FALSE(w.Capturing());
  EXPECT_FALSE(get->isChecked());
  screenshot("keystroke-editor-capture.png");
  // Once the capture ended, a release writes nothing.
  sendKey(code, QEvent::KeyRelease, Qt::Key_B, 'B');
  EXPECT_EQ(code->text(), "$41");
}

TEST_F(EditorWindowsTest, ClosingTheKeyboardWithSaveAppliesItsEditorsFirst) {
  keyboardWithKey();
  contextCommand({30, 30}, "Edit keystrokes...");
  KeystrokeEditorWindow& w = *windows<KeystrokeEditorWindow>().at(0);
  dropOn(w.Tree(), w.Tree()->topLevelItem(0), kKeyNameMime, "A");
  const std::string path = (dir_ / "closed.kbt").string();
  ui_.boxAnswers = {BoxAnswer::Yes};
  ui_.fileAnswers = {path};
  main_->Windows().KeyboardWindows().at(0)->close();
  settle();
  EXPECT_TRUE(main_->Windows().KeyboardWindows().empty());
  EXPECT_TRUE(windows<KeystrokeEditorWindow>().empty()) << "the key went, and its editor with it";
  KeyboardWindow* reopened = main_->Documents().OpenKeyboardFile(path);
  ASSERT_NE(reopened, nullptr);
  auto* key = dynamic_cast<TqnKBKey*>(reopened->Document().GetKeyboard()->FindComponent("Key1"));
  ASSERT_NE(key, nullptr);
  ASSERT_NE(key->Keystrokes()->Head(), nullptr);
  EXPECT_EQ(key->Keystrokes()->Head()->VirtualKey(), 'A');
}

// ---- indicator editor ----

TEST_F(EditorWindowsTest, IndicatorStatesAreAddedRenamedAndDeletedWithTheirBindings) {
  run(ActionId::FileNew);
  KeyboardDocument& doc = active().Document();
  TqnKBKeyboard* kb = doc.GetKeyboard();
  auto* state = new TqnKBIndState();
  state->SetIndNo(0);
  state->SetName("Lamp"_ansi);
  kb->IndStates()->Add(state);
  auto* caps = new TqnKBIndState();
  caps->SetIndNo(-1);
  caps->SetName("CapsLock"_ansi);
  kb->IndStates()->Add(caps);
  doc.EventFaker().FakeEvent(state, "OnStateChanged", "LampChanged");
  doc.EventFaker().FakeEvent(caps, "OnStateChanged", "CapsChanged");
  run(ActionId::ToolsIndicator);
  doc.GetKeyboard()->SetSnapToGrid(false);
  drag({20, 20}, {60, 60});
  auto* lamp = dynamic_cast<TqnKBIndicator*>(doc.Selection().Objects().at(0));
  ASSERT_NE(lamp, nullptr);
  lamp->SetMonitorIndicator("Lamp"_ansi);
  auto* capsLamp = new TqnKBIndicator(kb);
  capsLamp->SetParent(kb);
  capsLamp->SetMonitorIndicator("CapsLock"_ansi);

  main_->Services().Editors().OpenIndicatorEditor(*kb);
  main_->Services().Editors().OpenIndicatorEditor(*kb);
  ASSERT_EQ(windows<IndicatorEditorWindow>().size(), 1u);
  IndicatorEditorWindow& w = *windows<IndicatorEditorWindow>()[0];
  ASSERT_EQ(w.List()->count(), 2);
  EXPECT_EQ(w.List()->item(0)->text(), "CapsLock");
  EXPECT_EQ(w.List()->item(1)->text(), "Lamp");

  // The standard menu offers the lock keys not yet listed.
  QTest::mouseClick(w.NewStandardButton(), Qt::LeftButton);
  std::vector<QString> offered;
  for (QAction* a : w.StandardMenu()->actions())
    if (a->isVisible()) offered.push_back(a->text());
  EXPECT_EQ(offered, (std::vector<QString>{"NumLock", "ScrollLock"}));
  w.StandardMenu()->hide();
  // A custom state by the Insert key: the lowest free number.
  w.List()->setFocus();
  QTest::keyClick(w.List(), Qt::Key_Insert);
  ASSERT_EQ(w.List()->count(), 3);
  EXPECT_EQ(w.List()->item(2)->text(), "IndState1");
  // Rename Lamp; delete CapsLock.
  w.List()->item(1)->setText("Beacon");
  w.List()->setCurrentRow(0);
  QTest::mouseClick(w.DeleteButton(), Qt::LeftButton);
  ASSERT_EQ(w.List()->count(), 2);
  EXPECT_EQ(kb->IndStates()->Count(), 2) << "nothing reaches the keyboard before Apply";

  QTest::mouseClick(w.ApplyButton(), Qt::LeftButton);
  ASSERT_EQ(kb->IndStates()->Count(), 2);
  EXPECT_EQ(kb->IndStates()->Items(0), state);
  EXPECT_EQ(state->Name(), "Beacon"_ansi);
  EXPECT_EQ(kb->IndStates()->Items(1)->Name(), "IndState1"_ansi);
  // The renamed state keeps its indicator and its binding; the deleted
  // one's indicator is unbound and its binding gone.
  EXPECT_EQ(lamp->GetMonitorIndicator(), "Beacon"_ansi);
  EXPECT_EQ(capsLamp->GetMonitorIndicator(), AnsiString(TqnKBIndicator::kNoState));
  EXPECT_EQ(doc.EventFaker().GetScriptProc(state, "OnStateChanged"), "LampChanged");
  for (scripting::TEventFaker* f : doc.EventFaker().Fakers()) EXPECT_NE(f->ProcName, "CapsChanged");
  screenshot("indicator-editor.png");

  QTest::mouseClick(w.OkButton(), Qt::LeftButton);
  settle();
  EXPECT_TRUE(windows<IndicatorEditorWindow>().empty());
  // The copies' bindings went with the window.
  for (scripting::TEventFaker* f : doc.EventFaker().Fakers()) EXPECT_NE(f->Component(), nullptr);
  EXPECT_EQ(doc.EventFaker().Fakers().size(), 1u);
}

// ---- sound editor ----

std::string waveImage() {
  std::string wav = "RIFF";
  auto u32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&wav](uint16_t v) {
    wav.push_back(char(v & 0xFF));
    wav.push_back(char(v >> 8));
  };
  u32(36 + 4);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(8000);
  u16(1);
  u16(8);
  wav += "data";
  u32(4);
  wav += std::string("\x80\x90\x70\x80", 4);
  return wav;
}

TEST_F(EditorWindowsTest, ASoundIsLoadedPlayedAndClearedAndANonWaveFileIsRefused) {
  RecordingSoundPlayer player;
  model::ProgramHost host;
  host.player = &player;
  const std::string wavPath = (dir_ / "click.wav").string();
  const std::string textPath = (dir_ / "notes.wav").string();
  std::ofstream(wavPath, std::ios::binary) << waveImage();
  std::ofstream(textPath, std::ios::binary) << "not a sound";
  run(ActionId::FileNew);
  // The editor plays the copy through the player of the sound's keyboard.
  active().Document().GetKeyboard()->SetServices(&host);
  TqnKBSound& sound = *active().Document().GetKeyboard()->KeySound();

  // Load, play, OK: the keyboard takes the sound.
  ui_.fileAnswers = {wavPath};
  onModal([](QWidget* modal) {
    auto* d = qobject_cast<SoundEditorDialog*>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Sound editor");
    QTest::mouseClick(d->LoadButton(), Qt::LeftButton);
    QTest::mouseClick(d->PlayButton(), Qt::LeftButton);
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(main_->Services().Editors().EditSound(sound));
  EXPECT_EQ(sound.Data(), waveImage());
  ASSERT_EQ(player.calls.size(), 1u);
  EXPECT_EQ(player.calls[0].image, waveImage());
  ASSERT_EQ(ui_.fileRequests.size(), 1u);
  EXPECT_EQ(ui_.fileRequests[0].title, "Open sound");

  // A file that is no WAV sound: a message, and the sound stays.
  ui_.fileAnswers = {textPath};
  onModal([](QWidget* modal) {
    auto* d = qobject_cast<SoundEditorDialog*>(modal);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->LoadButton(), Qt::LeftButton);
    QTest::mouseClick(d->PlayButton(), Qt::LeftButton);
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(main_->Services().Editors().EditSound(sound));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_NE(ui_.messages[0].find("notes.wav"), std::string::npos);
  EXPECT_EQ(sound.Data(), waveImage());
  EXPECT_EQ(player.calls.size(), 2u) << "the kept sound still plays";

  // Clear then Cancel keeps it; Clear then OK empties it.
  for (bool confirm : {false, true}) {
    onModal([confirm](QWidget* modal) {
      auto* d = qobject_cast<SoundEditorDialog*>(modal);
      ASSERT_NE(d, nullptr);
      QTest::mouseClick(d->ClearButton(), Qt::LeftButton);
      QTest::mouseClick(confirm ? d->OkButton() : d->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(main_->Services().Editors().EditSound(sound), confirm);
    EXPECT_EQ(sound.HasData(), !confirm);
  }
  active().Document().GetKeyboard()->SetServices(nullptr);
}

// ---- keypool ----

TEST_F(EditorWindowsTest, AKeyPickedInTheKeypoolIsPlacedTwiceWithFreeNames) {
  // The pool: a keyboard file with one key captioned by a label.
  TqnKBKey* poolKey = keyboardWithKey();
  poolKey->SetName("PoolKey");
  const std::string poolPath = (dir_ / "pool.kbp").string();
  SaveKeyboardFile(*active().Document().GetKeyboard(), active().Document().Defaults(), poolPath);
  ui_.boxAnswers = {BoxAnswer::No};
  active().close();
  settle();

  ui_.fileAnswers = {poolPath};
  run(ActionId::FileSetKeypool);
  EXPECT_EQ(ui_.fileRequests.back().title, "Open keypool");
  // Keypool files first, then every form a keypool may have.
  EXPECT_EQ(ui_.fileRequests.back().filterIndex, 1);
  EXPECT_EQ(ui_.fileRequests.back().filter.rfind("Keypool files (*.kbp)|*.kbp|All keyboard files (", 0), 0u);
  EXPECT_TRUE(main_->Actions().Action(ActionId::ViewShowKeypool)->isChecked());
  Keypool& pool = main_->Keypool().Logic();
  ASSERT_NE(pool.GetKeyboard().FindComponent("PoolKey"), nullptr);

  // Picking the pool key presses it and selects the keypool tool.
  QTest::mouseClick(&main_->Keypool().Pane().View(), Qt::LeftButton, {}, {30, 30});
  auto* picked = dynamic_cast<TqnKBKey*>(pool.Selected());
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->KeyState(), ksPressed);
  EXPECT_EQ(main_->Services().Tool(), dtKeypool);

  run(ActionId::FileNew);
  active().Document().GetKeyboard()->SetSnapToGrid(false);
  click({100, 100});
  EXPECT_EQ(allNames(), (std::vector<std::string>{"Key1"}));
  EXPECT_EQ(main_->Services().Tool(), dtSelect) << "the tool is not locked";
  EXPECT_EQ(pool.Selected(), nullptr);
  // Picked again, placed again: a free name, released, at the click.
  QTest::mouseClick(&main_->Keypool().Pane().View(), Qt::LeftButton, {}, {30, 30});
  click({260, 100});
  EXPECT_EQ(allNames(), (std::vector<std::string>{"Key1", "Key2"}));
  auto* copy = dynamic_cast<TqnKBKey*>(active().Document().AllObjects()[1]);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->KeyState(), ksReleased);
  EXPECT_EQ(copy->Left(), 260);
  EXPECT_EQ(copy->Width(), 40);
  screenshot("keypool.png");

  // Clicking the pool's background drops the pick.
  QTest::mouseClick(&main_->Keypool().Pane().View(), Qt::LeftButton, {}, {30, 30});
  QTest::mouseClick(&main_->Keypool().Pane().View(), Qt::LeftButton, {}, {200, 150});
  EXPECT_EQ(pool.Selected(), nullptr);
  EXPECT_EQ(main_->Services().Tool(), dtSelect);
  EXPECT_EQ(picked->KeyState(), ksReleased);
}

TEST_F(EditorWindowsTest, TheKeypoolHeightIsKeptInTheRegistry) {
  run(ActionId::ViewShowKeypool);
  auto* dock = qobject_cast<QDockWidget*>(main_->Keypool().Pane().parentWidget());
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(dock->isVisible());
  main_->resizeDocks({dock}, {120}, Qt::Vertical);
  settle();
  const int height = main_->Keypool().Pane().height();
  EXPECT_GT(height, 100) << "not the first 80 pixels";
  main_->close();
  main_.reset();
  RegKey key;
  ASSERT_EQ(registry_->openKey(RootKey::CurrentUser, "\\Software\\Quillon\\PadForge\\Pos", KEY_READ, key),
            RegResult::Success);
  EXPECT_EQ(key.readDword("KeypoolHeight"), std::optional<uint32_t>(uint32_t(height)));

  // The next start takes it up again.
  main_ = std::make_unique<MainWindow>(setup_);
  main_->show();
  run(ActionId::ViewShowKeypool);
  settle();
  EXPECT_EQ(main_->Keypool().Pane().height(), height);
}

// A pane never shown has no height the user gave it: the exit keeps none,
// and the pane opens later at its first height, not a hidden pane's.
TEST_F(EditorWindowsTest, TheKeypoolHeightIsKeptOnlyOnceThePaneWasShown) {
  auto* dock = qobject_cast<QDockWidget*>(main_->Keypool().Pane().parentWidget());
  ASSERT_NE(dock, nullptr);
  ASSERT_FALSE(dock->isVisible());
  main_->close();
  main_.reset();
  RegKey key;
  if (registry_->openKey(RootKey::CurrentUser, "\\Software\\Quillon\\PadForge\\Pos", KEY_READ, key) ==
      RegResult::Success)
    EXPECT_EQ(key.readDword("KeypoolHeight"), std::nullopt);

  openMainWindow();
  run(ActionId::ViewShowKeypool);
  settle();
  EXPECT_GE(main_->Keypool().Pane().height(), 70) << "not the first 80 pixels";
}

// The layout is written before any window closes: the script editor, shown
// when the designer exits, is shown again where it was at the next start.
TEST_F(EditorWindowsTest, TheScriptEditorShownAtExitIsShownAgainAtTheNextStart) {
  run(ActionId::FileNew);
  ScriptEditorWindow* editor = ExistingScriptEditor(*main_);
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->isVisible());
  editor->setGeometry(QRect(320, 60, 400, 260));
  settle();
  const QRect geometry = editor->geometry();
  EXPECT_TRUE(main_->close());
  main_.reset();

  openMainWindow();
  main_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
  settle();
  editor = ExistingScriptEditor(*main_);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), geometry);
}

// ---- scale dialog ----

TEST_F(EditorWindowsTest, ScalingBy50PercentAndToANewWidthIsOneUndoStepEach) {
  TqnKBKey* key = keyboardWithKey();
  run(ActionId::ToolsKey);
  drag({100, 20}, {160, 80});
  auto* second = dynamic_cast<TqnKBKey*>(active().Document().Selection().Objects().at(0));
  ASSERT_NE(second, nullptr);

  // Both keys at 50 %: the percentage entry alone.
  run(ActionId::EditSelectAll);
  onModal([](QWidget* modal) {
    auto* d = qobject_cast<ScaleDialog*>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Scale object");
    EXPECT_FALSE(d->WidthEdit()->isVisibleTo(d));
    EXPECT_EQ(d->ScaleEdit()->text(), "100.00");
    d->ScaleEdit()->setFocus();
    d->ScaleEdit()->selectAll();
    QTest::keyClicks(d->ScaleEdit(), "50");
    QTest::mouseClick(d->OkButton(), Qt::LeftButton);
  });
  contextCommand({30, 30}, "&Scale...");
  EXPECT_EQ(key->Width(), 20);
  EXPECT_EQ(key->Left(), 20) << "a control keeps its place";
  EXPECT_EQ(second->Width(), 30);
  EXPECT_EQ(second->Height(), 30);
  run(ActionId::EditUndo);
  EXPECT_EQ(key->Width(), 40);
  EXPECT_EQ(second->Width(), 60);

  // One key to a width of 60 (from 40), confirmed with Enter in the entry.
  click({300, 200});
  click({30, 30});
  onModal([](QWidget* modal) {
    auto* d = qobject_cast<ScaleDialog*>(modal);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->WidthEdit()->isVisibleTo(d));
    EXPECT_EQ(d->WidthEdit()->text(), "40");
    d->WidthEdit()->setFocus();
    d->WidthEdit()->selectAll();
    QTest::keyClicks(d->WidthEdit(), "60");
    QTest::keyClick(d->WidthEdit(), Qt::Key_Return);
  });
  contextCommand({30, 30}, "&Scale...");
  EXPECT_EQ(key->Width(), 60);
  EXPECT_EQ(key->Height(), 60);
  EXPECT_EQ(second->Width(), 60) << "only the selection scales";
  run(ActionId::EditUndo);
  EXPECT_EQ(key->Width(), 40);
}

}  // namespace
}  // namespace clavo::designer::testing
