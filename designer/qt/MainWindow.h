#pragma once
// The designer's frame window: the MDI area with the design windows, the
// actions, the documents, the keypool pane and the current tool as its
// parts; the designer's files and window layout read at start and written
// at exit, and the exit with its save questions. It answers the design
// windows' requests (DesignerServices) from its parts.
#include <QMainWindow>
#include <QMdiArea>
#include <memory>
#include <string>
#include <vector>

#include "DesignDocuments.h"
#include "DesignWindows.h"
#include "FrameActions.h"
#include "KeypoolDock.h"
#include "clavo/designer/ActionCommands.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "clavo/designer/DesignerServices.h"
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

namespace clavo::designer {

class DesignTools;
class QtEditorWindows;

struct MainWindowSetup {
  DesignerUi* ui = nullptr;        // not owned
  PreviewPort* preview = nullptr;  // not owned; none: Run reports that no runtime is available
  std::string programPath;         // names the ".def" and ".opt" files
  std::string debugLogPath;  // "" for "Debug.txt" beside the ".def" file
  Registry* registry = nullptr;  // none: the user's registry
  EditorWindows* editors = nullptr;  // not owned; none: the Qt editing windows
  designlib::Dialogs* dialogs = nullptr;  // not owned; none: the Qt dialogs (inspector grids)
  QWidget* splash = nullptr;  // not owned; the splash and about window, hidden once the frame shows
  // Not owned; lent to every keyboard the designer shows (text measurer,
  // sound player, beeper). None: labels keep their bounds, sounds are silent.
  const model::ProgramHost* host = nullptr;
};

class MainWindow : public QMainWindow, private DesignerServices, private FrameCommands {
  Q_OBJECT
 public:
  explicit MainWindow(const MainWindowSetup& setup);
  ~MainWindow() override;

  DesignerServices& Services() { return *this; }
  QMdiArea& MdiArea() { return *mdi_; }
  FrameActions& Actions() { return *actions_; }
  DesignWindows& Windows() { return *windows_; }
  DesignDocuments& Documents() { return *documents_; }
  KeypoolDock& Keypool() { return *keypool_; }
  DesignerProgramFiles& Files() { return *files_; }
  bool Created() const { return state_.created; }
  // The splash and about window.
  void SetAbout(QWidget* about) { about_ = about; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  // DesignerServices
  TDesignTool Tool() const override;
  bool ToolLocked() const override;
  void SetTool(TDesignTool tool) override;
  model::TqnKBDefaults& SystemDefaults() override;
  std::vector<AnsiString>& DebugLines() override;
  DesignerUi& Ui() override { return *ui_; }
  void PasteKeyboard(const std::string& text) override;
  std::vector<DesignSurface*> SurfaceWindows() override;
  void RunNewPage() override;
  EditorWindows& Editors() override;
  ObjectInspector& PropEditor() override;
  ObjectInspector* PropEditorIfCreated() override;
  model::TqnKBControl* KeypoolSelected() override;
  void ScriptLanguageChanged(const model::TqnKBKeyboard& keyboard) override;
  const model::ProgramHost* ProgramServices() const override { return host_; }

  // FrameCommands
  void Exit() override { close(); }
  void ShowOptions() override;
  void ShowHelpContents() override;
  void ShowAbout() override;

  // The window layout and the keypool's height, as the user left them.
  void saveLayout();
  void saveFiles();

  DesignerUi* ui_;
  const model::ProgramHost* host_ = nullptr;
  EditorWindows* setupEditors_ = nullptr;
  std::unique_ptr<designlib::Dialogs> qtDialogs_;
  FrameState state_;
  QMdiArea* mdi_;
  QWidget* about_ = nullptr;
  std::unique_ptr<DesignerProgramFiles> files_;
  std::unique_ptr<QtEditorWindows> editors_;
  std::unique_ptr<DesignWindows> windows_;
  std::unique_ptr<DesignDocuments> documents_;
  std::unique_ptr<FrameActions> actions_;
  std::unique_ptr<DesignTools> tools_;
  std::unique_ptr<KeypoolDock> keypool_;
  std::unique_ptr<designlib::qt::QtDockForm> dockForm_;
  std::unique_ptr<designlib::TqnDockSave> dockSave_;
};

}  // namespace clavo::designer
