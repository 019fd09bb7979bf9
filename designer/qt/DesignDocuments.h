#pragma once
// The keyboard files of the frame's keyboard windows: new, open, save and
// close, a keyboard pasted as text, the close questions (one window, or
// every window at exit) and the preview run in the runtime.
#include <string>

#include "clavo/designer/ActionCommands.h"
#include "clavo/designer/DesignerUi.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/PreviewPort.h"

namespace clavo::designer {

class DesignerProgramFiles;
class DesignWindows;
class KeyboardWindow;
class MainWindow;
class QtEditorWindows;

// Where the frame is in its life.
struct FrameState {
  bool created = false;
  bool exiting = false;
  bool closingAll = false;  // at exit, after every window has answered
};

// The request of a dialog that opens or saves keyboard files.
FileDialogRequest KeyboardFileDialog(const char* title, const char* filter);

class DesignDocuments : public DocumentCommands {
 public:
  DesignDocuments(MainWindow& main, DesignWindows& windows, DesignerProgramFiles& files, QtEditorWindows& editors,
                  DesignerUi& ui, PreviewPort* preview, const FrameState& state);

  KeyboardWindow* NewKeyboard();
  // Opens a file into a new keyboard window; on failure shows the error,
  // closes the new window and answers null.
  KeyboardWindow* OpenKeyboardFile(const std::string& path);
  // A whole keyboard pasted opens in a new keyboard window.
  void PasteKeyboard(const std::string& text);
  bool RuntimeRunning() const { return preview_.Running(); }

  // Called by keyboard windows.
  bool CanCloseKeyboardWindow(KeyboardWindow& window);
  void KeyboardWindowGone(KeyboardWindow* window);
  // At exit: every keyboard window answers before any closes, then each is
  // saved as answered; false when one answered Cancel or its save failed.
  bool AgreeToCloseAll();

  // DocumentCommands
  void NewDocument() override { NewKeyboard(); }
  void OpenDocument() override;
  bool SaveDocument() override;
  bool SaveDocumentAs() override;
  void CloseDocument() override;
  void RunDocument() override;
  void CloseRuntime() override { preview_.Close(); }

 private:
  // "Keyboard<n>" with the lowest n no untitled window has.
  std::string freeUntitledName() const;
  // A keyboard was read into a new window: its objects are made ready for
  // design, the keyboard is selected and the inspector and the script
  // editor show it.
  void keyboardRead(KeyboardWindow& window);
  void detachScriptEditor();
  // The close question of a keyboard window, and what its answer does
  // (true: the window may close).
  CloseAnswer askToClose(KeyboardWindow& window);
  bool actOnClose(KeyboardWindow& window, CloseAnswer answer);

  MainWindow& main_;
  DesignWindows& windows_;
  DesignerProgramFiles& files_;
  QtEditorWindows& editors_;
  DesignerUi& ui_;
  PreviewLink preview_;
  const FrameState& state_;
};

}  // namespace clavo::designer
