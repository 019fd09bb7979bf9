#pragma once
// The keypool pane docked along the top of the frame, below the tool bars:
// shown or hidden by its action and the options, its file loaded and
// chosen, and its height kept for the next start.
#include <functional>
#include <memory>

#include "clavo/designer/ActionCommands.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "clavo/designer/editors/KeypoolHeight.h"

class QAction;
class QDockWidget;
class QMainWindow;

namespace clavo {
class Registry;
}

namespace clavo::model {
struct ProgramHost;
}

namespace clavo::designer {

class DesignerUi;
class Keypool;
class KeypoolPane;
class TDesignerOptions;

class KeypoolDock : public KeypoolCommands {
 public:
  // shownAction: the action that shows the pane (its check mark); tool and
  // setTool: the frame's current tool, read and set; host: lent to the
  // pool's keyboards (none: labels keep their bounds, sounds are silent).
  KeypoolDock(QMainWindow& frame, QAction& shownAction, DesignerUi& ui, TDesignerOptions& options, Registry& registry,
              std::function<TDesignTool()> tool, std::function<void(TDesignTool)> setTool,
              const model::ProgramHost* host);
  // Deletes the pane, then the pool it shows.
  ~KeypoolDock() override;

  Keypool& Logic() { return *keypool_; }
  KeypoolPane& Pane() { return *pane_; }
  // Shows or hides the pane as the options say and loads their file.
  void Load();
  // Drops the pick of a control of the pool.
  void DropPick();
  // Whether the pane is shown, and its file, for the options at exit.
  KeypoolChoice Choice() const;
  // Writes the pane's height as the user left it.
  void SaveHeight();

  // KeypoolCommands
  void ShowKeypool(bool shown) override;
  void ChooseKeypoolFile() override;

 private:
  void noteHeight();

  QMainWindow& frame_;
  QAction& shownAction_;
  DesignerUi& ui_;
  TDesignerOptions& options_;
  KeypoolHeight height_;
  std::unique_ptr<Keypool> keypool_;
  KeypoolPane* pane_ = nullptr;
  QDockWidget* dock_ = nullptr;
};

}  // namespace clavo::designer
