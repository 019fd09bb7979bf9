#pragma once
// The current design tool: its action shown checked, the tool cursor of
// every design window, and the keypool's pick dropped when another tool is
// chosen.
#include <functional>

#include "clavo/designer/ActionCommands.h"

namespace clavo::designer {

class DesignWindows;
class FrameActions;

class DesignTools : public ToolSelection {
 public:
  // dropKeypoolPick: called when a tool other than the keypool's becomes
  // current.
  DesignTools(FrameActions& actions, DesignWindows& windows, std::function<void()> dropKeypoolPick);

  TDesignTool Tool() const override { return tool_; }
  bool ToolLocked() const override { return locked_; }
  // Another tool is shown and takes effect; the current one is shown again
  // (a click on its checked action unchecked it).
  void SetTool(TDesignTool tool) override;
  void SetToolLocked(bool locked) override;
  // Shows the current tool and makes it take effect.
  void Apply();

 private:
  void showChecked();
  void updateCursors();

  FrameActions& actions_;
  DesignWindows& windows_;
  std::function<void()> dropKeypoolPick_;
  TDesignTool tool_ = dtSelect;
  bool locked_ = false;
};

}  // namespace clavo::designer
