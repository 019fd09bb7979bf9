#pragma once
// The logic of a design window (the base of the keyboard window and the
// caption editor): a root surface that owns every designed object, naming,
// hooking objects for design, zoom, undo and the link to the inspector. Its
// parts hold the rest: the selection, the clipboard in text form, the mouse
// tools and the commands on the selection.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clavo/designer/DesignClipboard.h"
#include "clavo/designer/DesignCommands.h"
#include "clavo/designer/DesignMouse.h"
#include "clavo/designer/DesignSelection.h"
#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/NameIndex.h"
#include "clavo/designer/UndoPort.h"
#include "clavo/model/controls/Control.h"
#include "clavo/model/keyboard/DesignHost.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {
class TqnKBDefaults;
class TqnKBKeyboard;
class TqnKBPageControl;
}  // namespace clavo::model

namespace clavo::designer {

class DesignSurface : public model::ControlHost, public model::DesignHost, public WeakReferable {
 public:
  explicit DesignSurface(DesignerServices& services);
  ~DesignSurface() override;

  // ---- creating, zooming and naming ----
  // The six virtual ones are overridden by the keyboard document and the
  // caption editor.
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

  // ---- parts ----
  DesignSelection& Selection() const { return *selection_; }
  DesignClipboard& Clipboard() { return clipboard_; }
  DesignMouse& Mouse() { return mouse_; }
  DesignCommands& Commands() { return commands_; }

  // ---- naming and hooking ----
  void HookObject(model::TControl* object, model::TqnKBSurface* parent);
  void AdoptObject(model::TComponent* object);
  std::string MakeObjectName(const model::ClassInfo& cls, const model::TComponent* object) const;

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
  bool IsDesignSelected(const model::TComponent* object) const override { return selection_->Contains(object); }
  int DesignSelectionCount() const override { return selection_->Count(); }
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
  // Before many of the objects the inspector shows go at once: it shows
  // none, rather than hear of each destruction apart (each costs a walk of
  // its list). The selection's next announcement shows the new one.
  void releaseInspected();
  // After an undo or redo replaced objects: hook everything again.
  void rehookAll();
  // Each object hooked again by rehookAll, for what the derived window
  // sets on its objects.
  virtual void rehooked(model::TControl*) {}
  // A region was drawn (the keyboard window shows regions again).
  virtual void regionCreated() {}
  std::unique_ptr<UndoPort> undo_;

  // The design windows open now: asked for once while a naming batch
  // lasts, which opens and closes none.
  const std::vector<DesignSurface*>& designWindows() const;

 private:
  friend class DesignClipboard;
  friend class DesignMouse;
  friend class DesignCommands;
  // Many objects named at once: the names of the tree are indexed while it
  // lasts (from the first name asked for).
  class NamingBatch;
  // Gives the component a free name when its own is empty or taken.
  void renameIfTaken(model::TComponent* component);
  // A restore brought the component back: the names index counts it and
  // the controls placed on it.
  void countRestored(model::TComponent& component);

  DesignerServices& services_;
  std::unique_ptr<model::TqnKBDefaults> defaults_;
  model::TqnKBSurface* surface_ = nullptr;
  int zoom_ = 1;
  // While a naming batch lasts: the index, built at its first use (an
  // undo that only takes objects away names nothing), and counted on from
  // then on.
  bool naming_ = false;
  mutable std::unique_ptr<NameIndex> names_;
  NameIndex* names() const;
  // The index was built for an undo or redo: components it counts may have
  // gone since.
  bool namesRestoring_ = false;
  mutable std::vector<DesignSurface*> windows_;
  // Held apart so that the window's const questions can hand it out.
  std::unique_ptr<DesignSelection> selection_;
  DesignClipboard clipboard_{*this};
  DesignMouse mouse_{*this};
  DesignCommands commands_{*this};
};

class DesignSurface::NamingBatch {
 public:
  // `restoring`: for an undo or redo, which frees components unseen, so
  // the index may count names no longer carried. A clash it counts is
  // checked against the tree, and new numbers come from the tree.
  explicit NamingBatch(DesignSurface& s, bool restoring = false) : s_(s) {
    if (s_.surface_ && !s_.naming_) {
      s_.naming_ = true;
      s_.namesRestoring_ = restoring;
      s_.windows_ = s_.services_.SurfaceWindows();
      built_ = true;
    }
  }
  ~NamingBatch() {
    if (!built_) return;
    s_.names_.reset();
    s_.naming_ = false;
    s_.namesRestoring_ = false;
  }
  NamingBatch(const NamingBatch&) = delete;
  NamingBatch& operator=(const NamingBatch&) = delete;

 private:
  DesignSurface& s_;
  bool built_ = false;
};

// One command on a design window's objects as one undo step of its own:
// the objects it is about to change are saved when it begins, what it
// makes is added as it is made, and the step is kept at the command's end
// only when the command changed something. Without a window it does
// nothing.
class UndoStep {
 public:
  UndoStep(DesignSurface* window, const std::vector<model::TComponent*>& objects, const std::string& name);
  ~UndoStep();
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
  void Created(model::TComponent* object);

 private:
  WeakRef<DesignSurface> window_;
};

}  // namespace clavo::designer
