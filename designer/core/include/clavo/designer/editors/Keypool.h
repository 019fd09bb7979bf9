#pragma once
// The logic of the keypool pane: a read-only pool keyboard loaded from a
// keypool file of any version or form (its defaults block skipped), and the
// pick. Picking a control of the pool selects the keypool tool, so that the
// next band on a design surface places a copy; a picked key shows pressed
// and switches the pool's page when it selects one. Picking a surface of the
// pool, another tool or a new load drops the pick.
#include <functional>
#include <memory>
#include <string>

#include "clavo/designer/DesignTool.h"
#include "clavo/designer/DesignerUi.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
struct ProgramHost;
class TqnKBKeyboard;
}

namespace clavo::designer {

class Keypool {
 public:
  // The main window's tool, read and set; the program's services the pool
  // keyboard uses (none: its labels keep their bounds).
  Keypool(std::function<TDesignTool()> tool, std::function<void(TDesignTool)> setTool,
          const model::ProgramHost* host = nullptr);
  ~Keypool();

  // Created on first use.
  model::TqnKBKeyboard& GetKeyboard();
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }

  // Loads the file named by FileName. A missing file loads nothing and says
  // nothing; other failures show "Error opening keypool file:" and the
  // message, and keep what the pool held.
  void Load(DesignerUi& ui);
  model::TqnKBControl* Selected() const { return selected_.get(); }

  // A click on an object of the pool (a control or surface; others nothing).
  void PoolControlClick(model::TControl* sender);
  void ClearSelection();
  // After each load: the pick is dropped.
  void KeyboardLoaded();

 private:
  std::function<TDesignTool()> tool_;
  std::function<void(TDesignTool)> setTool_;
  const model::ProgramHost* host_;
  std::unique_ptr<model::TqnKBKeyboard> keyboard_;
  std::string fileName_;
  WeakRef<model::TqnKBControl> selected_;
};

}  // namespace clavo::designer
