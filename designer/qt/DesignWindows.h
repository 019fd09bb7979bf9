#pragma once
// The frame's child windows in its MDI area: the keyboard windows and
// caption editors (the design windows), the inspector created on first use,
// which of them the commands act on, and the edits of the text field with
// the focus.
#include <QMdiArea>
#include <memory>
#include <vector>

#include "clavo/designer/ActionCommands.h"

namespace clavo::designlib {
class Dialogs;
}
namespace clavo::designlib::qt {
class QtDockForm;
}
namespace clavo::model {
class TqnKBKeyboard;
}

class QMdiSubWindow;

namespace clavo::designer {

class InspectorWindow;
class KeyboardWindow;

class DesignWindows : public WindowCommands {
 public:
  // dialogs: what the inspector's grids ask with (not owned).
  DesignWindows(QMdiArea& mdi, designlib::Dialogs* dialogs);
  ~DesignWindows() override;

  QMdiArea& MdiArea() { return mdi_; }
  std::vector<KeyboardWindow*> KeyboardWindows() const;
  // The design windows, in child order.
  std::vector<DesignSurface*> SurfaceWindows() const;
  // The first keyboard window showing the keyboard, or none.
  KeyboardWindow* FindKeyboardForm(const model::TqnKBKeyboard* keyboard) const;
  // The keyboard window the commands act on, or none: the active keyboard
  // window, or the one whose keyboard the active inspector, script editor
  // or caption editor shows.
  KeyboardWindow* GetActiveKeyboard() const;
  // The active child when it is a keyboard window.
  KeyboardWindow* ActiveKeyboardWindow() const;
  // The active child when it is a design window.
  DesignSurface* ActiveSurface() const;
  // What the Edit commands act on: the active design window, or, while a
  // tool window without a text field in focus is in front (the inspector,
  // its object list, the keypool), the design window the inspector shows.
  DesignSurface* CommandSurface() const;
  // Whether a text field has the focus.
  static bool EditFocused();

  // The inspector window, created on first use at the top left.
  InspectorWindow* GetPropEditor();
  // The inspector when it exists, else nullptr; and its dock form.
  InspectorWindow* Inspector() const { return inspector_; }
  designlib::qt::QtDockForm* InspectorDock() const { return inspectorDock_.get(); }
  // New design windows open beside the inspector.
  void PlaceBesideInspector(QMdiSubWindow& window);
  // Writes back what is being edited in the active inspector or script
  // editor.
  void CommitEditors();

  // WindowCommands
  void ArrangeMinimised() override;
  void EditText(TextEdit edit) override;

 private:
  QMdiArea& mdi_;
  designlib::Dialogs* dialogs_;
  InspectorWindow* inspector_ = nullptr;
  std::unique_ptr<designlib::qt::QtDockForm> inspectorDock_;
};

}  // namespace clavo::designer
