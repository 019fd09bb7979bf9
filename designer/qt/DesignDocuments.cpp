// The frame's keyboard files: new, open, save and close of keyboard files,
// a keyboard pasted as text, the close questions and the preview run.
#include "DesignDocuments.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <set>

#include "DesignWindows.h"
#include "FrameActions.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Image.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/Region.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "editors/QtEditorWindows.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

using namespace clavo::model;

// The shared base for the open and save dialogs: filter index 1 and the clavo extension.
// SaveDocumentAs adds the current file name.
FileDialogRequest KeyboardFileDialog(const char* title, const char* filter) {
  FileDialogRequest r;
  r.title = title;
  r.filter = filter;
  r.filterIndex = 1;
  r.defaultExtension = "clavo";
  return r;
}

DesignDocuments::DesignDocuments(MainWindow& main, DesignWindows& windows, DesignerProgramFiles& files,
                                 QtEditorWindows& editors, DesignerUi& ui, PreviewPort* preview,
                                 const FrameState& state)
    : main_(main), windows_(windows), files_(files), editors_(editors), ui_(ui), preview_(preview), state_(state) {}

// Only windows without a file name count. With untitled Keyboard1 and Keyboard3 open, the answer
// is Keyboard2, and the loop ends because the taken set is finite.
std::string DesignDocuments::freeUntitledName() const {
  // The lowest number no other untitled window is called by.
  std::set<std::string> taken;
  for (KeyboardWindow* k : windows_.KeyboardWindows())
    if (k->Document().FileName().empty()) taken.insert(k->Document().UntitledName());
  for (int n = 1;; ++n)
    if (std::string name = "Keyboard" + std::to_string(n); !taken.count(name)) return name;
}

KeyboardWindow* DesignDocuments::NewKeyboard() {
  // The name is chosen before the new window exists, so the window is never compared with itself.
  const std::string untitled = freeUntitledName();
  auto* w = new KeyboardWindow(main_, main_.Services());
  w->Document().SetUntitledName(untitled);
  // The window joins the MDI area before it is placed, because placing may create the inspector
  // and compares the window's x with the inspector's width.
  windows_.MdiArea().addSubWindow(w);
  windows_.PlaceBesideInspector(*w);
  KeyboardDocument& d = w->Document();
  // A new document starts with the designer-wide defaults.
  TqnKBDefaults& docDefaults = d.Defaults();
  // The nine prototypes are cast to TComponent only so they form one initializer list. Each gets
  // the system defaults from the program's files.
  for (TComponent* prototype : {static_cast<TComponent*>(docDefaults.DefaultImage()),
                                static_cast<TComponent*>(docDefaults.DefaultIndicator()),
                                static_cast<TComponent*>(docDefaults.DefaultKey()),
                                static_cast<TComponent*>(docDefaults.DefaultKeyboard()),
                                static_cast<TComponent*>(docDefaults.DefaultLabel()),
                                static_cast<TComponent*>(docDefaults.DefaultPage()),
                                static_cast<TComponent*>(docDefaults.DefaultPageControl()),
                                static_cast<TComponent*>(docDefaults.DefaultPanel()),
                                static_cast<TComponent*>(docDefaults.DefaultRegion())})
    files_.SystemDefaults().ApplyDefaults(*prototype);
  d.GetKeyboard()->SetShowGrid(files_.Options().KeyboardShowGrid());
  d.GetKeyboard()->SetSnapToGrid(files_.Options().KeyboardSnapToGrid());
  // The window is shown before the viewport size is read, and the keyboard is kept at least 1 x 1
  // if the viewport is empty.
  w->show();
  // The keyboard fills the window's client area.
  const QSize client = w->Scroll().viewport()->size();
  d.GetKeyboard()->SetBounds(0, 0, std::max(1, client.width()), std::max(1, client.height()));
  w->View().syncSize();
  // Recording the saved image last makes the fully set-up keyboard the saved state.
  d.RecordSavedImage();
  w->View().setFocus();
  main_.Actions().UpdateActions();
  return w;
}

KeyboardWindow* DesignDocuments::OpenKeyboardFile(const std::string& path) {
  KeyboardWindow* w = nullptr;
  try {
    // The window is created inside the try, so any failure from here on reaches the handler that
    // closes it.
    w = NewKeyboard();
    // The script editor is detached before the load, and keyboardRead binds it again only once the
    // load has succeeded.
    detachScriptEditor();
    KeyboardDocument& d = w->Document();
    d.SetFileName(path);
    // Old files are converted only when the user agrees.
    const ImportConfirm confirm = [this](std::string_view message) {
      return ui_.MessageBox(std::string(message), BoxKind::Confirm, BoxButtons::YesNo) == BoxAnswer::Yes;
    };
    // A false answer from the loader is reported as a missing file.
    if (!LoadKeyboardFileDesigner(*d.GetKeyboard(), path, &d.Defaults(), confirm))
      throw Exception(noSuchFileText(path));
    keyboardRead(*w);
    d.RecordSavedImage();
    w->View().syncSize();
    w->View().update();
    return w;
  } catch (const Exception& e) {
    // An exception whose message is exactly "Close" closes the window without an error box.
    if (e.message() != "Close")
      ui_.MessageBox("Error opening keyboard file:\r\n" + e.message(), BoxKind::Error, BoxButtons::Ok);
    // A failed open closes its window without asking to save.
    if (w) {
      w->Document().RecordSavedImage();
      w->close();
    }
    return nullptr;
  }
}

void DesignDocuments::OpenDocument() {
  FileDialogRequest r = KeyboardFileDialog("Open keyboard", kOpenFileFilter);
  const std::optional<std::string> path = ui_.OpenFileName(r);
  // A cancelled dialog does nothing. OpenKeyboardFile shows its own errors, so its result is not
  // needed here.
  if (path) OpenKeyboardFile(*path);
}

bool DesignDocuments::SaveDocument() {
  // The active keyboard may be reached through the inspector, the script editor or a caption
  // editor, not only through its own window.
  KeyboardWindow* w = windows_.GetActiveKeyboard();
  if (!w) return false;
  KeyboardDocument& d = w->Document();
  // An untitled keyboard goes through Save As, which sets the name and then calls back here.
  if (d.FileName().empty()) return SaveDocumentAs();
  try {
    // Values still being typed in the inspector or the script editor are written into the keyboard
    // before it is saved.
    windows_.CommitEditors();
    SaveKeyboardFile(*d.GetKeyboard(), d.Defaults(), d.FileName());
    d.RecordSavedImage();
    return true;
  } catch (const Exception& e) {
    ui_.MessageBox("Error saving keyboard file:\r\n" + e.message(), BoxKind::Plain, BoxButtons::Ok);
    return false;
  }
}

bool DesignDocuments::SaveDocumentAs() {
  KeyboardWindow* w = windows_.GetActiveKeyboard();
  if (!w) return false;
  FileDialogRequest r = KeyboardFileDialog("Save keyboard", kKeyboardFileFilter);
  r.fileName = w->Document().FileName();
  const std::optional<std::string> path = ui_.SaveFileName(r);
  if (!path) return false;
  // A save that fails leaves the window with the name and file it had.
  const std::string before = w->Document().FileName();
  w->Document().SetFileName(*path);
  // SaveDocument now sees a file name, so it saves instead of asking again.
  if (SaveDocument()) return true;
  w->Document().SetFileName(before);
  return false;
}

void DesignDocuments::CloseDocument() {
  KeyboardWindow* w = windows_.GetActiveKeyboard();
  if (!w) return;
  windows_.CommitEditors();
  w->close();
}

CloseAnswer DesignDocuments::askToClose(KeyboardWindow& window) {
  // The script editor's text counts as a change of this keyboard.
  if (ScriptEditorWindow* editor = ExistingScriptEditor(main_);
      editor && editor->EditedKeyboard() == window.Document().GetKeyboard())
    editor->Logic().CommitText();
  // The window asked about is the one in front.
  windows_.MdiArea().setActiveSubWindow(&window);
  return window.Document().AskClose();
}

bool DesignDocuments::actOnClose(KeyboardWindow& window, CloseAnswer answer) {
  switch (answer) {
    case CloseAnswer::Close:
      return true;
    case CloseAnswer::Cancel:
      return false;
    case CloseAnswer::SaveThenClose:
      // Open property editors of this keyboard apply their values first. The window is made active
      // because SaveDocument saves the active keyboard.
      editors_.ApplyEditorsOf(*window.Document().GetKeyboard());
      windows_.MdiArea().setActiveSubWindow(&window);
      // The window stays open when its save fails or is cancelled.
      return SaveDocument();
  }
  // Reached only by a value outside the three answers, which keeps the window open.
  return false;
}

bool DesignDocuments::CanCloseKeyboardWindow(KeyboardWindow& window) {
  // At exit every window has answered already.
  if (state_.closingAll) return true;
  // Otherwise the window is asked now, and its answer is acted on at once.
  return actOnClose(window, askToClose(window));
}

void DesignDocuments::KeyboardWindowGone(KeyboardWindow* window) {
  // During exit, nothing is unbound or updated.
  if (state_.exiting) return;
  if (ScriptEditorWindow* editor = ExistingScriptEditor(main_);
      editor && editor->EditedKeyboard() == window->Document().GetKeyboard())
    editor->Logic().SetKeyboard(nullptr);
  // The action update runs from the event loop after this call returns. The lambda is tied to the
  // main window, so it is dropped if that window is gone first.
  if (!state_.exiting) QTimer::singleShot(0, &main_, [&main = main_] { main.Actions().UpdateActions(); });
}

void DesignDocuments::PasteKeyboard(const std::string& text) {
  // A failed paste closes the new window after marking it saved, as a failed open does.
  KeyboardWindow* w = NewKeyboard();
  detachScriptEditor();
  KeyboardDocument& d = w->Document();
  try {
    d.GetKeyboard()->LoadFromTextString(text);
  } catch (const Exception& e) {
    ui_.MessageBox("Could not paste object:\r\n" + e.message(), BoxKind::Plain, BoxButtons::Ok);
    d.RecordSavedImage();
    w->close();
    return;
  }
  keyboardRead(*w);
  w->View().syncSize();
}

void DesignDocuments::keyboardRead(KeyboardWindow& window) {
  KeyboardDocument& d = window.Document();
  // The read objects are hooked for design and their grab handles are laid out; then the keyboard
  // itself becomes the selection.
  d.HookAll();
  d.GetKeyboard()->LayOutGrabHandles();
  d.Selection().Select(d.GetKeyboard());
  // The inspector shows the read objects.
  if (windows_.MdiArea().activeSubWindow() == &window) d.ShowInInspector();
  ScriptEditorOf(main_)->Logic().SetKeyboard(d.GetKeyboard());
}

void DesignDocuments::detachScriptEditor() {
  // Before a keyboard is read into the new window: the editor's text must
  // not be written over what is read.
  if (ScriptEditorWindow* editor = ExistingScriptEditor(main_)) editor->Logic().SetKeyboard(nullptr);
}

void DesignDocuments::RunDocument() {
  KeyboardWindow* w = windows_.GetActiveKeyboard();
  if (!w) return;
  windows_.CommitEditors();
  // Pending edits are committed first, so the runtime gets the keyboard as text with those edits
  // included.
  preview_.Run(w->Document().GetKeyboard()->SaveToTextString());
}

bool DesignDocuments::AgreeToCloseAll() {
  // QPointer becomes null for a window destroyed while an earlier one is being saved, and such a
  // window is skipped.
  std::vector<std::pair<QPointer<KeyboardWindow>, CloseAnswer>> answers;
  for (KeyboardWindow* w : windows_.KeyboardWindows()) {
    const CloseAnswer answer = askToClose(*w);
    // A single Cancel stops before anything is saved. With three windows where the second cancels,
    // no window is saved.
    if (answer == CloseAnswer::Cancel) return false;
    answers.emplace_back(w, answer);
  }
  // Then each is saved as answered.
  for (const auto& [w, answer] : answers)
    if (w && !actOnClose(*w, answer)) return false;
  return true;
}

}  // namespace clavo::designer
