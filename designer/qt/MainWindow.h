#pragma once
// The designer's frame window: the MDI area with the keyboard windows, the
// actions with their menus, tool bars and idle update rules, the current
// design tool, the system defaults and options with their files, the file
// commands, the preview in Tapdeck and the exit with its save questions.
#include <QMainWindow>
#include <QMdiArea>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clavo/designer/Actions.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/PreviewPort.h"
#include "clavo/model/keyboard/Defaults.h"

namespace clavo {
class Registry;
}
namespace clavo::designlib {
class Dialogs;
class TqnDockSave;
}
namespace clavo::designlib::qt {
class QtDockForm;
}

class QAction;
class QDockWidget;
class QLabel;
class QMdiSubWindow;
class QSplashScreen;

namespace clavo::designer {

class InspectorWindow;
class Keypool;
class KeypoolPane;
class KeyboardWindow;
class QtEditorWindows;

struct MainWindowSetup {
  DesignerUi* ui = nullptr;        // not owned
  PreviewPort* preview = nullptr;  // not owned; none: Run reports that no runtime is available
  std::string programPath;         // names the ".def" and ".opt" files
  std::string debugLogPath;  // "" for "Debug.txt" beside the ".def" file
  Registry* registry = nullptr;  // none: the user's registry
  EditorWindows* editors = nullptr;  // not owned; none: the Qt editing windows
  designlib::Dialogs* dialogs = nullptr;  // not owned; none: the Qt dialogs (inspector grids)
  QWidget* splash = nullptr;  // not owned; the splash and about window, closed before a start-up message
};

class MainWindow : public QMainWindow, private DesignerServices {
  Q_OBJECT
 public:
  explicit MainWindow(const MainWindowSetup& setup);
  ~MainWindow() override;

  DesignerServices& Services() { return *this; }
  QAction* Action(ActionId id) const { return actions_.at(id); }
  QMdiArea& MdiArea() { return *mdi_; }
  // The keyboard window the commands act on, or none: the active keyboard
  // window, or the one whose keyboard the active inspector shows.
  KeyboardWindow* GetActiveKeyboard() const;
  // The inspector window, created on first use at the top left.
  InspectorWindow* GetPropEditor();
  // Writes back what is being edited in the active inspector or script
  // editor.
  void CommitEditors();
  // The first keyboard window showing the keyboard, or none.
  KeyboardWindow* FindKeyboardForm(const model::TqnKBKeyboard* keyboard) const;
  std::vector<KeyboardWindow*> KeyboardWindows() const;
  // Runs every update step now (the idle timer does it after input).
  void UpdateActions();
  ActionContext CurrentContext() const;
  const std::string& DefPath() const { return defPath_; }
  const std::string& OptPath() const { return optPath_; }
  bool Created() const { return created_; }
  TDesignerOptions& Options() { return *options_; }
  bool RuntimeRunning() const { return preview_.Running(); }

  // New design windows open beside the inspector.
  void PlaceBesideInspector(QMdiSubWindow& window);

  // Commands.
  KeyboardWindow* NewKeyboard();
  void FileOpen();
  // False when nothing was saved (failed, or the name dialog cancelled).
  bool FileSave();
  bool FileSaveAs();
  void FileClose();
  void RunKeyboard(bool run);
  void SetTool(TDesignTool tool) override;
  void SetToolLocked(bool locked);
  TDesignTool Tool() const override { return tool_; }
  bool ToolLocked() const override { return toolLocked_; }

  // The keypool: shown or hidden from the options, its file loaded.
  void LoadKeypool();
  Keypool& KeypoolLogic() { return *keypool_; }
  KeypoolPane& KeypoolPaneWidget() { return *keypoolPane_; }

  // Opens a file into a new keyboard window; on failure shows the error,
  // closes the new window and answers null.
  KeyboardWindow* OpenKeyboardFile(const std::string& path);

  // The help context of where the user is: the open menu, the control with
  // the focus or the window in front.
  int HelpContextHere() const;
  // Opens the user guide's page of a context (0: its contents) in the
  // desktop's browser; says so when it cannot.
  void OpenHelp(int context);

  // Runs a command; an error is shown in a box.
  void Guarded(const std::function<void()>& run);

  // Called by keyboard windows.
  bool CanCloseKeyboardWindow(KeyboardWindow& window);
  void KeyboardWindowGone(KeyboardWindow* window);

  // The splash and about window.
  QWidget* About() const { return about_; }
  void SetAbout(QWidget* about) { about_ = about; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // DesignerServices
  model::TqnKBDefaults& SystemDefaults() override { return *systemDefaults_; }
  std::vector<std::string>& DebugLines() override { return debugLines_; }
  DesignerUi& Ui() override { return *ui_; }
  void PasteKeyboard(const std::string& text) override;
  std::vector<DesignSurface*> SurfaceWindows() override;
  void RunNewPage() override;
  EditorWindows& Editors() override;
  ObjectInspector& PropEditor() override;
  ObjectInspector* PropEditorIfCreated() override;
  model::TqnKBControl* KeypoolSelected() override;
  void ScriptLanguageChanged(const model::TqnKBKeyboard& keyboard) override;

  void createActions();
  void createMenus();
  void execute(ActionId id);
  void toolStep(ActionId id, TDesignTool tool);
  void updateToolCursors();
  DesignSurface* activeSurface() const;
  // What the Edit commands act on: the active design window, or, while a
  // tool window without a text field in focus is in front (the inspector,
  // its object list, the keypool), the design window the inspector shows.
  DesignSurface* commandSurface() const;
  KeyboardWindow* activeKeyboardWindow() const;
  bool editFocused() const;
  void loadFiles();
  // A message of the start-up, shown once the splash is out of its way.
  void startupMessage(const std::string& text);
  // The window layout and the keypool's height, as the user left them.
  void saveLayout();
  void saveFiles();
  // The keypool pane's height under the user's "\Software\Quillon\PadForge\Pos";
  // failures are ignored. The height is noted while the pane is shown and
  // written only once it was.
  void readKeypoolHeight();
  void noteKeypoolHeight();
  void writeKeypoolHeight();
  void arrangeMinimised();
  void detachScriptEditor();
  // A keyboard was read into a new window: its objects are made ready for
  // design, the keyboard is selected and the inspector and the script
  // editor show it.
  void keyboardRead(KeyboardWindow& window);
  // "Keyboard<n>" with the lowest n no untitled window has.
  std::string freeUntitledName() const;
  // The close question of a keyboard window, and what its answer does
  // (true: the window may close).
  CloseAnswer askToClose(KeyboardWindow& window);
  bool actOnClose(KeyboardWindow& window, CloseAnswer answer);
  FileDialogRequest keyboardDialog(const char* title, const char* filter) const;

  DesignerUi* ui_;
  PreviewLink preview_;
  std::string programPath_;
  std::string defPath_, optPath_, shippedOptPath_, shippedDefPath_, debugLogPath_;
  std::unique_ptr<model::TqnKBDefaults> systemDefaults_;
  std::unique_ptr<TDesignerOptions> options_;
  std::unique_ptr<QtEditorWindows> editors_;
  EditorWindows* setupEditors_ = nullptr;
  designlib::Dialogs* dialogs_ = nullptr;
  std::unique_ptr<designlib::Dialogs> qtDialogs_;
  InspectorWindow* inspector_ = nullptr;
  std::unique_ptr<designlib::qt::QtDockForm> inspectorDock_;
  std::unique_ptr<Keypool> keypool_;
  KeypoolPane* keypoolPane_ = nullptr;
  QDockWidget* keypoolDock_ = nullptr;
  std::optional<int> keypoolHeight_;
  Registry* registry_ = nullptr;
  std::vector<std::string> debugLines_;
  bool defLoaded_ = true, optLoaded_ = true;  // false: the file was damaged and is kept
  bool created_ = false;
  bool exiting_ = false;
  bool closingAll_ = false;  // at exit, after every window has answered
  TDesignTool tool_ = dtSelect;
  bool toolLocked_ = false;
  QMdiArea* mdi_;
  QLabel* status_;
  QTimer idle_;
  QWidget* about_ = nullptr;
  std::map<ActionId, QAction*> actions_;
  std::unique_ptr<designlib::qt::QtDockForm> dockForm_;
  std::unique_ptr<designlib::TqnDockSave> dockSave_;
};

}  // namespace clavo::designer
