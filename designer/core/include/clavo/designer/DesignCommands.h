#pragma once
// The commands of a design window on its selection, each one undo step:
// delete, select all, the arrow keys' moves, alignment, stacking order,
// colour, images, on/off captions, defaults, pages, undo and redo, the
// context menu's state and the debug dump.
#include <string>
#include <vector>

#include "clavo/model/controls/Control.h"

namespace clavo::model {
class TqnKBPageControl;
}

namespace clavo::designer {

class DesignSurface;

enum class AlignKind { Left, Right, Top, Bottom, Horizontally, Vertically };

// The context menu's items as the selection allows them.
struct ContextMenuState {
  bool showOnOffCaption = false;
  bool editOnOffCaption = false;
  bool editCaption = false;
  bool editKeystrokes = false;
  bool setColor = false;
  bool clearImage = false;
  bool newPage = false;
  bool selectPage = false;
  bool align = false;
  bool setKeyboardDefault = false;
  bool setSystemDefault = false;
  std::vector<std::string> pages;  // names, in page order
  std::string shownPage;           // the name of the page shown, "" for none
};

enum DesignKey { dkEscape, dkLeft, dkUp, dkRight, dkDown, dkDelete, dkF12, dkOther };

class DesignCommands {
 public:
  explicit DesignCommands(DesignSurface& window) : window_(window) {}
  DesignCommands(const DesignCommands&) = delete;
  DesignCommands& operator=(const DesignCommands&) = delete;

  // The key press the window sees first; never consumed.
  void KeyDown(DesignKey key, model::TShiftState shift);
  ContextMenuState ContextMenu() const;
  // Saves the selected objects as an undo step named `name` (before a
  // change made outside a command: a drag, the inspector).
  void SaveUndoState(const std::string& name);
  // Moves the selection by window pixels (times the zoom).
  void MoveSelection(int dx, int dy);
  // One step named `name` ("Delete", "Cut").
  void DeleteObject(const std::string& name = "Delete");
  void SelectAll();
  void Align(AlignKind kind);
  void BringToFront();
  void SendToBack();
  void SetObjectColor();
  void ClearObjectImage();
  void ShowIndCaption(bool on);
  void SetKeyboardDefault();
  void SetSystemDefault();
  void SelectPageControl();
  void SelectPage(const std::string& name);
  void UndoCommand();
  void RedoCommand();
  void DebugDump();

 private:
  model::TqnKBPageControl* selectedPageControl(bool strict) const;
  std::vector<model::TComponent*> selectedParents() const;
  // Undo or redo one step, then select what it restored (the root when
  // nothing).
  void restoreStep(bool undo);

  DesignSurface& window_;
};

}  // namespace clavo::designer
