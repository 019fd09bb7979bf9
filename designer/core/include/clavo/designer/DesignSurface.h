#pragma once
// The logic of a design window (the base of the keyboard window and the
// caption editor): a root surface that owns every designed object, the
// selection, the mouse and key protocol (selecting, rubber band, creating
// with the current tool, moving and resizing on the grid), naming, zoom,
// and the commands on the selection (delete, select all, alignment,
// stacking order, colour, images, defaults, undo, clipboard, debug dump).
// The window widget feeds it events in root coordinates and paints the root
// and the band it reports.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/UndoPort.h"
#include "clavo/model/controls/Control.h"
#include "clavo/model/keyboard/DesignerBuild.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TqnKBDefaults;
class TqnKBKeyboard;
class TqnKBPageControl;
}  // namespace clavo::model

namespace clavo::designer {

class NameIndex;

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
};

enum DesignKey { dkEscape, dkLeft, dkUp, dkRight, dkDown, dkDelete, dkF12, dkOther };

class DesignSurface : public model::ControlHost, public model::DesignHost, public WeakReferable {
 public:
  explicit DesignSurface(DesignerServices& services);
  ~DesignSurface() override;

  // ---- the nine virtual operations ----
  virtual void CreateObject(model::TqnKBSurface* parent, Rect rect, const model::ClassInfo& cls);
  virtual void CreateFromKeypool(model::TqnKBSurface* parent, Rect rect);
  model::TqnKBSurface* GetSurface() const { return surface_; }
  virtual void SetZoom(int zoom);
  virtual int NextNameNumber(const model::ClassInfo& cls, int start, const model::TComponent* exclude) const;
  // Whether another component of the keyboard carries the component's name.
  virtual bool NameClashes(const model::TComponent* component) const;
  bool NeedsNewName(const model::TComponent* component) const;
  virtual model::TqnKBSurface* GetRootKeyboard() const { return surface_; }
  void UpdateToolCursor(model::TqnKBSurface* surface = nullptr);

  int Zoom() const { return zoom_; }
  model::TqnKBDefaults& Defaults() { return *defaults_; }
  UndoPort& Undo() { return *undo_; }
  // The design window that shows a control, or none.
  static DesignSurface* WindowOf(const model::TControl& control);
  DesignerServices& Services() const { return services_; }

  // ---- selection ----
  std::vector<model::TControl*> Selection() const;
  std::vector<model::TComponent*> SelectedComponents() const;
  int SelectionCount() const { return int(Selection().size()); }
  bool IsSelected(const model::TComponent* object) const;
  void ClearSelection();
  void SelectObject(model::TControl* object);
  void AddToSelection(model::TControl* object);
  bool IsAncestorSelected(const model::TControl* object) const;
  void SelectInRect(model::TWinControl* container, Rect rect);

  // ---- placing and naming ----
  void PlaceObject(model::TControl* object, Rect rect);
  int HitHandle(model::TControl* object, Point point);
  void MoveSelection(int dx, int dy);
  void HookObject(model::TControl* object, model::TqnKBSurface* parent);
  void AdoptObject(model::TComponent* object);
  std::string MakeObjectName(const model::ClassInfo& cls, const model::TComponent* object) const;

  // ---- events, in root coordinates ----
  void MouseDown(model::TMouseButton button, model::TShiftState shift, Point rootPoint);
  void MouseMove(model::TShiftState shift, Point rootPoint);
  void MouseUp(model::TMouseButton button, model::TShiftState shift, Point rootPoint);
  // The key press the window sees first; never consumed.
  void KeyDown(DesignKey key, model::TShiftState shift);
  // Answers handled (always, except for a zero delta).
  bool MouseWheel(int delta);
  // The object's hooks, in its client coordinates.
  void ObjectMouseDown(model::TControl* object, model::TMouseButton button, model::TShiftState shift, int x, int y);
  void ObjectMouseMove(model::TControl* object, model::TShiftState shift, int x, int y);
  void ObjectMouseUp(model::TControl* object, model::TMouseButton button, model::TShiftState shift, int x, int y);
  // The cursor number to show at a root point.
  int CursorAt(Point rootPoint) const;

  // The rubber band while it is drawn: in root coordinates, and its colour.
  std::optional<Rect> BandInRoot() const;
  Color BandColor() const { return bandColor_; }

  // ---- commands ----
  ContextMenuState ContextMenu() const;
  void SaveUndoState();
  void DeleteObject();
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
  void CopyToClipboard();
  void PasteFromClipboard();
  void DebugDump();

  // ---- the inspector ----
  // The window became active: the inspector shows its root and selection,
  // and property changes made there take an undo step first.
  virtual void ShowInInspector();
  // The window goes: an inspector showing its root lets go of it.
  virtual void LeaveInspector();
  // Whether the inspector exists and shows this window's root.
  bool ShownInInspector() const;

  // Every object below the root, depth first in child order.
  std::vector<model::TControl*> AllObjects() const;

  // Repaints of the root's area go here (the window widget).
  std::function<void(const Rect&)> onInvalidate;
  // The selection changed (the window refreshes its status).
  std::function<void()> onSelectionChanged;

  // model::ControlHost
  void invalidate(const Rect& rootRect) override;
  // model::DesignHost
  bool IsDesignSelected(const model::TComponent* object) const override { return IsSelected(object); }
  int DesignSelectionCount() const override { return SelectionCount(); }
  bool IsKeyboardWindow() const override { return false; }
  void SurfaceResized(model::TComponent* surface) override;

 protected:
  // The derived window's creation step sets the root.
  void setSurface(model::TqnKBSurface* surface);
  // Lets go of the root before the derived window frees it.
  void releaseSurface();
  // Objects were created, deleted, pasted or restored: the inspector's
  // object list follows (keyboard windows).
  virtual void objectsChanged() {}
  // Refreshes the values the inspector shows.
  void refreshInspector();
  // After an undo or redo replaced objects: hook everything again.
  virtual void rehookAll();
  // A region was drawn (the keyboard window shows regions again).
  virtual void regionCreated() {}
  std::unique_ptr<UndoPort> undo_;

 private:
  struct PasteItem;
  // Selection changes inside it are announced once, at its end.
  class SelectionBatch;
  // Many objects named at once: the names of the tree are indexed while it
  // lasts.
  class NamingBatch;
  // Selects one more object, which is not selected yet.
  void appendSelection(model::TControl* object);
  // After selection_ lost entries.
  void reindexSelection();
  // The component belongs to the root's tree of owners.
  bool owns(const model::TComponent* component) const;
  // Gives the component a free name when its own is empty or taken.
  void renameIfTaken(model::TComponent* component);
  model::TControl* controlAtRoot(Point rootPoint) const;
  Point toClient(const model::TControl& c, Point rootPoint) const;
  void selectionChanged();
  bool snapping(const model::TControl* object, int& cw, int& ch) const;
  Point quantise(const model::TControl* object, Point p, int& thrX, int& thrY);
  // The clipboard's objects that can be placed; each one that cannot is
  // reported.
  std::vector<PasteItem> readClipboardObjects(const std::string& text);
  model::TqnKBPageControl* selectedPageControl(bool strict) const;
  std::vector<model::TComponent*> selectedParents() const;
  // Every edge stays within this on the screen: the rule of stored
  // geometry at the window's zoom.
  int64_t edgeLimit() const;
  // Moves an object, held within the limit.
  void moveBy(model::TControl& c, int64_t dx, int64_t dy);
  // Undo or redo one step, then select what it restored (the root when
  // nothing).
  void restoreStep(bool undo);

  DesignerServices& services_;
  std::unique_ptr<model::TqnKBDefaults> defaults_;
  model::TqnKBSurface* surface_ = nullptr;
  std::vector<WeakRef<model::TControl>> selection_;
  // Where each selected object stands in selection_: IsSelected without a
  // walk, for pastes of thousands of objects and the painting of each.
  std::unordered_map<const model::TComponent*, size_t> selectedAt_;
  int zoom_ = 1;
  bool rubberBand_ = false;
  bool moving_ = false;
  bool moveStarted_ = false;
  int handle_ = -1;
  Color bandColor_ = 0;
  bool undoTaken_ = false;
  Point start_{0, 0};
  Rect bandRect_{0, 0, 0, 0};
  bool bandDrawn_ = false;
  WeakRef<model::TControl> bandObject_;
  WeakRef<model::TControl> capture_;
  int selectionBatch_ = 0;
  bool selectionDirty_ = false;
  std::unique_ptr<NameIndex> names_;
};

// One command on a design window's objects as one undo step of its own:
// the objects it is about to change are saved when it begins, what it
// makes is added as it is made, and the step is kept at the command's end
// only when the command changed something. Without a window it does
// nothing.
class UndoStep {
 public:
  UndoStep(DesignSurface* window, const std::vector<model::TComponent*>& objects);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
  void Created(model::TComponent* object);

 private:
  WeakRef<DesignSurface> window_;
};

// The text form of the clipboard: consumes one object ("object" ... "end")
// from the start of text and answers its length with the blanks and line
// breaks after it. Fails with the parser's error.
size_t TextObjectLength(std::string_view text);
// Whether the rest of a clipboard text starts another object in text form.
bool StartsTextObject(std::string_view rest);

}  // namespace clavo::designer
