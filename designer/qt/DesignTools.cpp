/*
 * Keeps the current tool and its lock flag, and reflects them in the checked tool actions and in
 * each surface's cursor. Apply does both and also drops the keypool pick unless the keypool is
 * current.
 */
#include "DesignTools.h"

#include <QAction>

#include "DesignWindows.h"
#include "FrameActions.h"
#include "clavo/designer/DesignSurface.h"

namespace clavo::designer {

DesignTools::DesignTools(FrameActions& actions, DesignWindows& windows, std::function<void()> dropKeypoolPick)
    : actions_(actions), windows_(windows), dropKeypoolPick_(std::move(dropKeypoolPick)) {}

void DesignTools::SetTool(TDesignTool tool) {
  // Choosing the current tool again only re-checks its action; cursors and the keypool pick are
  // left alone.
  if (tool == tool_) return showChecked();
  tool_ = tool;
  Apply();
}

void DesignTools::SetToolLocked(bool locked) {
  locked_ = locked;
  updateCursors();
}

void DesignTools::Apply() {
  showChecked();
  updateCursors();
  // Another tool drops the keypool's pick.
  if (tool_ != dtKeypool) dropKeypoolPick_();
}

void DesignTools::showChecked() {
  const std::string_view checkedName = ToolActionName(tool_);
  for (int t = 0; t < kDesignToolCount; ++t) {
    const ActionInfo* info = FindAction(ToolActionName(TDesignTool(t)));
    // Every tool action is set, and only the one named for the current tool is checked.
    actions_.Action(info->id)->setChecked(info->name == checkedName);
  }
}

void DesignTools::updateCursors() {
  for (DesignSurface* s : windows_.SurfaceWindows()) s->UpdateToolCursor();
}

}  // namespace clavo::designer
