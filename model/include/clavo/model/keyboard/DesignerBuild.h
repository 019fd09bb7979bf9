#pragma once
// The designer's build of the keyboard model. Both programs share one model;
// PadForge selects the designer build once at start, before it creates any
// keyboard object. The designer build adds grab handles and design
// placeholders, presses, latches and sends nothing on a click, drives no
// timer and keeps no page history. The design window that shows a root
// surface is reached through the root's ControlHost as a DesignHost.
#include <array>

#include "clavo/platform/Geometry.h"

namespace clavo {
class Canvas;
}

namespace clavo::model {

class TComponent;
class TControl;

bool DesignerBuild();
// Program start (PadForge) and tests; the runtime never calls it.
void SelectDesignerBuild(bool designer);

// Selects a build for a scope and restores the previous one (tests).
class DesignerBuildScope {
 public:
  explicit DesignerBuildScope(bool designer) : previous_(DesignerBuild()) { SelectDesignerBuild(designer); }
  ~DesignerBuildScope() { SelectDesignerBuild(previous_); }
  DesignerBuildScope(const DesignerBuildScope&) = delete;
  DesignerBuildScope& operator=(const DesignerBuildScope&) = delete;

 private:
  bool previous_;
};

// The eight grab handles of an object, in client coordinates: 0 top-left,
// 1 top, 2 top-right, 3 left, 4 right, 5 bottom-left, 6 bottom,
// 7 bottom-right; 5 by 5 pixels.
constexpr int kGrabHandleSize = 5;
using GrabHandleRects = std::array<Rect, 8>;
GrabHandleRects LayoutGrabHandles(int width, int height);

class TqnKBKeyboard;

// Designer build: the keyboard of the active keyboard window, which binds
// the events of objects read without a keyboard of their own (pasted
// objects). The designer installs the provider; none gives nullptr.
void SetActiveDesignKeyboard(TqnKBKeyboard* (*provider)(void* context), void* context);
TqnKBKeyboard* ActiveDesignKeyboard();

// Designer build: told when a keyboard's ScriptLanguage changes (also while
// it is read), so the script editor can take that language's settings.
void SetScriptLanguageObserver(void (*observer)(TqnKBKeyboard& keyboard, void* context), void* context);
void ScriptLanguageChanged(TqnKBKeyboard& keyboard);

// The design window of a root surface, as the model sees it.
class DesignHost {
 public:
  virtual ~DesignHost() = default;
  virtual bool IsDesignSelected(const TComponent* object) const = 0;
  virtual int DesignSelectionCount() const = 0;
  // A keyboard window (not a caption editor or the keypool).
  virtual bool IsKeyboardWindow() const = 0;
  // A surface of a keyboard window changed its size (the inspector shows
  // the new size when it shows the surface).
  virtual void SurfaceResized(TComponent* surface) {}
  // A caption editor: the key or indicator whose captions it edits, through
  // which the edited captions find their keyboard; nullptr elsewhere.
  virtual TControl* CaptionEditedObject() const { return nullptr; }
};

// The design window showing the control's root container, or nullptr.
DesignHost* DesignHostOf(const TControl& control);

// Paints the handles when the object is selected in its design window:
// clBtnText while it is the only selected object, else clBtnShadow.
void PaintGrabHandles(Canvas& canvas, const TControl& object, const GrabHandleRects& handles);

}  // namespace clavo::model
