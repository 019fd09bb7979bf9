// The main window's documents: the design windows, new, open, save and
// close of keyboard files, a keyboard pasted as text, and the preview run.
#include <QDockWidget>
#include <QMdiSubWindow>
#include <set>

#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/editors/Keypool.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "editors/CaptionEditorWindow.h"
#include "editors/KeypoolPane.h"
#include "editors/QtEditorWindows.h"
#include "inspector/InspectorWindow.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

using namespace clavo::model;

// ---- documents ----

std::vector<DesignSurface*> MainWindow::SurfaceWindows() {
  std::vector<DesignSurface*> out;
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (auto* k = qobject_cast<KeyboardWindow*>(w)) out.push_back(&k->Document());
    if (auto* c = qobject_cast<CaptionEditorWindow*>(w)) out.push_back(&c->Editor());
  }
  return out;
}

TqnKBControl* MainWindow::KeypoolSelected() { return keypool_ ? keypool_->Selected() : nullptr; }

void MainWindow::LoadKeypool() {
  Action(ActionId::ViewShowKeypool)->setChecked(options_->ShowKeypool());
  noteKeypoolHeight();
  keypoolDock_->setVisible(options_->ShowKeypool());
  keypool_->SetFileName(ansiToUtf8(AnsiView(options_->KeypoolFile())));
  // Loaded also while hidden; a missing file leaves the pane empty.
  if (!keypool_->FileName().empty()) keypool_->Load(*ui_);
  keypoolPane_->View().syncSize();
}

void MainWindow::RunNewPage() { execute(ActionId::ToolsNewPage); }

void MainWindow::PlaceBesideInspector(QMdiSubWindow& window) {
  if (const int inspectorWidth = GetPropEditor()->width(); window.x() < inspectorWidth)
    window.move(inspectorWidth + window.x(), window.y());
}

std::string MainWindow::freeUntitledName() const {
  // The lowest number no other untitled window is called by.
  std::set<std::string> taken;
  for (KeyboardWindow* k : KeyboardWindows())
    if (k->Document().FileName().empty()) taken.insert(k->Document().UntitledName());
  for (int n = 1;; ++n)
    if (std::string name = "Keyboard" + std::to_string(n); !taken.count(name)) return name;
}

KeyboardWindow* MainWindow::NewKeyboard() {
  const std::string untitled = freeUntitledName();
  auto* w = new KeyboardWindow(*this, *this);
  w->Document().SetUntitledName(untitled);
  mdi_->addSubWindow(w);
  PlaceBesideInspector(*w);
  KeyboardDocument& d = w->Document();
  // A new document starts with the designer-wide defaults.
  TqnKBDefaults& docDefaults = d.Defaults();
  for (TComponent* prototype : {static_cast<TComponent*>(docDefaults.DefaultImage()),
                                static_cast<TComponent*>(docDefaults.DefaultIndicator()),
                                static_cast<TComponent*>(docDefaults.DefaultKey()),
                                static_cast<TComponent*>(docDefaults.DefaultKeyboard()),
                                static_cast<TComponent*>(docDefaults.DefaultLabel()),
                                static_cast<TComponent*>(docDefaults.DefaultPage()),
                                static_cast<TComponent*>(docDefaults.DefaultPageControl()),
                                static_cast<TComponent*>(docDefaults.DefaultPanel()),
                                static_cast<TComponent*>(docDefaults.DefaultRegion())})
    systemDefaults_->ApplyDefaults(*prototype);
  d.GetKeyboard()->SetShowGrid(options_->KeyboardShowGrid());
  d.GetKeyboard()->SetSnapToGrid(options_->KeyboardSnapToGrid());
  w->show();
  // The keyboard fills the window's client area.
  const QSize client = w->Scroll().viewport()->size();
  d.GetKeyboard()->SetBounds(0, 0, std::max(1, client.width()), std::max(1, client.height()));
  w->View().syncSize();
  d.RecordSavedImage();
  w->View().setFocus();
  UpdateActions();
  return w;
}

FileDialogRequest MainWindow::keyboardDialog(const char* title, const char* filter) const {
  FileDialogRequest r;
  r.title = title;
  r.filter = filter;
  r.filterIndex = 1;
  r.defaultExtension = "clavo";
  return r;
}

KeyboardWindow* MainWindow::OpenKeyboardFile(const std::string& path) {
  KeyboardWindow* w = nullptr;
  try {
    w = NewKeyboard();
    detachScriptEditor();
    KeyboardDocument& d = w->Document();
    d.SetFileName(path);
    // Old files are converted only when the user agrees.
    const ImportConfirm confirm = [this](std::string_view message) {
      return ui_->MessageBox(std::string(message), BoxKind::Confirm, BoxButtons::YesNo) == BoxAnswer::Yes;
    };
    if (!LoadKeyboardFileDesigner(*d.GetKeyboard(), path, &d.Defaults(), confirm))
      throw Exception(formatMessage("Cannot open file \"%s\". No such file or directory", {path}));
    keyboardRead(*w);
    d.RecordSavedImage();
    w->View().syncSize();
    w->View().update();
    return w;
  } catch (const Exception& e) {
    if (e.message() != "Close")
      ui_->MessageBox("Error opening keyboard file:\r\n" + e.message(), BoxKind::Error, BoxButtons::Ok);
    // A failed open closes its window without asking to save.
    if (w) {
      w->Document().RecordSavedImage();
      w->close();
    }
    return nullptr;
  }
}

void MainWindow::FileOpen() {
  FileDialogRequest r = keyboardDialog("Open keyboard", kOpenFileFilter);
  const std::optional<std::string> path = ui_->OpenFileName(r);
  if (path) OpenKeyboardFile(*path);
}

bool MainWindow::FileSave() {
  KeyboardWindow* w = GetActiveKeyboard();
  if (!w) return false;
  KeyboardDocument& d = w->Document();
  if (d.FileName().empty()) return FileSaveAs();
  try {
    CommitEditors();
    SaveKeyboardFile(*d.GetKeyboard(), d.Defaults(), d.FileName());
    d.RecordSavedImage();
    return true;
  } catch (const Exception& e) {
    ui_->MessageBox("Error saving keyboard file:\r\n" + e.message(), BoxKind::Plain, BoxButtons::Ok);
    return false;
  }
}

bool MainWindow::FileSaveAs() {
  KeyboardWindow* w = GetActiveKeyboard();
  if (!w) return false;
  FileDialogRequest r = keyboardDialog("Save keyboard", kKeyboardFileFilter);
  r.fileName = w->Document().FileName();
  const std::optional<std::string> path = ui_->SaveFileName(r);
  if (!path) return false;
  // A save that fails leaves the window with the name and file it had.
  const std::string before = w->Document().FileName();
  w->Document().SetFileName(*path);
  if (FileSave()) return true;
  w->Document().SetFileName(before);
  return false;
}

void MainWindow::FileClose() {
  KeyboardWindow* w = GetActiveKeyboard();
  if (!w) return;
  CommitEditors();
  w->close();
}

EditorWindows& MainWindow::Editors() {
  if (setupEditors_) return *setupEditors_;
  return *editors_;
}

void MainWindow::CommitEditors() {
  // Handing the inspector its own selection again writes a value being
  // typed in its grids.
  if (inspector_ && mdi_->activeSubWindow() == inspector_) {
    ObjectInspector& inspector = inspector_->Inspector();
    inspector.SelectObjects(inspector.GetSelection(), false);
  }
  // The active script editor writes its text back into its keyboard.
  if (auto* editor = qobject_cast<ScriptEditorWindow*>(mdi_->activeSubWindow())) editor->Logic().CommitText();
}

CloseAnswer MainWindow::askToClose(KeyboardWindow& window) {
  // The script editor's text counts as a change of this keyboard.
  if (ScriptEditorWindow* editor = ExistingScriptEditor(*this);
      editor && editor->EditedKeyboard() == window.Document().GetKeyboard())
    editor->Logic().CommitText();
  // The window asked about is the one in front.
  mdi_->setActiveSubWindow(&window);
  return window.Document().AskClose();
}

bool MainWindow::actOnClose(KeyboardWindow& window, CloseAnswer answer) {
  switch (answer) {
    case CloseAnswer::Close:
      return true;
    case CloseAnswer::Cancel:
      return false;
    case CloseAnswer::SaveThenClose:
      editors_->ApplyEditorsOf(*window.Document().GetKeyboard());
      mdi_->setActiveSubWindow(&window);
      // The window stays open when its save fails or is cancelled.
      return FileSave();
  }
  return false;
}

bool MainWindow::CanCloseKeyboardWindow(KeyboardWindow& window) {
  // At exit every window has answered already.
  if (closingAll_) return true;
  return actOnClose(window, askToClose(window));
}

void MainWindow::KeyboardWindowGone(KeyboardWindow* window) {
  if (exiting_) return;
  if (ScriptEditorWindow* editor = ExistingScriptEditor(*this);
      editor && editor->EditedKeyboard() == window->Document().GetKeyboard())
    editor->Logic().SetKeyboard(nullptr);
  if (!exiting_) QTimer::singleShot(0, this, &MainWindow::UpdateActions);
}

void MainWindow::PasteKeyboard(const std::string& text) {
  KeyboardWindow* w = NewKeyboard();
  detachScriptEditor();
  KeyboardDocument& d = w->Document();
  try {
    d.GetKeyboard()->LoadFromTextString(text);
  } catch (const Exception& e) {
    ui_->MessageBox("Could not paste object:\r\n" + e.message(), BoxKind::Plain, BoxButtons::Ok);
    d.RecordSavedImage();
    w->close();
    return;
  }
  keyboardRead(*w);
  w->View().syncSize();
}

void MainWindow::keyboardRead(KeyboardWindow& window) {
  KeyboardDocument& d = window.Document();
  d.HookAll();
  d.GetKeyboard()->LayOutGrabHandles();
  d.Selection().Select(d.GetKeyboard());
  // The inspector shows the read objects.
  if (mdi_->activeSubWindow() == &window) d.ShowInInspector();
  ScriptEditorOf(*this)->Logic().SetKeyboard(d.GetKeyboard());
}

void MainWindow::detachScriptEditor() {
  // Before a keyboard is read into the new window: the editor's text must
  // not be written over what is read.
  if (ScriptEditorWindow* editor = ExistingScriptEditor(*this)) editor->Logic().SetKeyboard(nullptr);
}

void MainWindow::RunKeyboard(bool run) {
  KeyboardWindow* w = GetActiveKeyboard();
  if (w && run)
    preview_.Run(w->Document().GetKeyboard()->SaveToTextString());
  else
    preview_.Close();
}

}  // namespace clavo::designer
