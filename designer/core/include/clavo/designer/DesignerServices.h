#pragma once
// What a design window asks of the main window: the current tool, the
// designer-wide defaults, the debug log, the boxes and the clipboard, and
// the other design windows, the editing windows and the inspector.
#include <string>
#include <vector>

#include "clavo/designer/DesignTool.h"
#include "clavo/designer/DesignerUi.h"
#include "clavo/designer/EditorWindows.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {
struct ProgramHost;
class TqnKBControl;
class TqnKBDefaults;
class TqnKBKeyboard;
}

namespace clavo::designer {

class DesignSurface;
class ObjectInspector;

class DesignerServices {
 public:
  virtual ~DesignerServices() = default;
  virtual TDesignTool Tool() const = 0;
  virtual bool ToolLocked() const = 0;
  virtual void SetTool(TDesignTool tool) = 0;
  virtual model::TqnKBDefaults& SystemDefaults() = 0;
  virtual std::vector<AnsiString>& DebugLines() = 0;
  virtual DesignerUi& Ui() = 0;
  // Pasting a whole keyboard opens it in a new keyboard window.
  virtual void PasteKeyboard(const std::string& text) = 0;
  // The design windows among the frame's children, in child order.
  virtual std::vector<DesignSurface*> SurfaceWindows() = 0;
  // The New page command (ToolsNewPage).
  virtual void RunNewPage() = 0;
  // The caption, indicator, keystroke, sound and script editors.
  virtual EditorWindows& Editors() = 0;
  // The inspector window, created on first use.
  virtual ObjectInspector& PropEditor() = 0;
  // The inspector window when it exists (nothing is created), else nullptr.
  virtual ObjectInspector* PropEditorIfCreated() = 0;
  // The control picked in the keypool, or none.
  virtual model::TqnKBControl* KeypoolSelected() { return nullptr; }
  // The script language of a keyboard in a keyboard window changed (also
  // while it was read): the script editor takes that language's settings.
  virtual void ScriptLanguageChanged(const model::TqnKBKeyboard& keyboard) {}
  // The program's services lent to the keyboards of the design windows;
  // none by default.
  virtual const model::ProgramHost* ProgramServices() const { return nullptr; }
};

}  // namespace clavo::designer
