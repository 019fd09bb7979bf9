#pragma once
// The base of the windowed containers of a keyboard (the keyboard itself,
// pages, panels, page controls, the caption surface): a bevel, a colour, a
// grid, a zoom factor and the five pointer events.
#include <memory>
#include <string_view>

#include "clavo/model/controls/Control.h"
#include "clavo/model/core/Method.h"
#include "clavo/model/keyboard/PointerEvents.h"
#include "clavo/model/keyboard/ScaledGeometry.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/DesignHost.h"
#include "clavo/model/keyboard/UniqueNames.h"

namespace clavo::model {

class TqnKBKeyboard;

class TqnKBSurface : public PointerEvents<ScaledGeometry<TCustomControl>>, public UniqueNamer {
  CLAVO_CLASS()
 public:
  explicit TqnKBSurface(TComponent* owner);
  ~TqnKBSurface() override;

  TqnKBBevel* Bevel() const { return bevel_.get(); }
  // Copies into the own bevel; null resets it to the bevel defaults.
  void SetBevel(TqnKBBevel* bevel);

  // Grid flags are read through the outermost surface of the unbroken chain
  // of surface parents (normally the keyboard).
  bool GetShowGrid() const;
  void SetShowGrid(bool value);
  bool GetSnapToGrid() const;
  void SetSnapToGrid(bool value);
  int GridWidth() const { return gridWidth_; }
  // Takes the value and hands it down to every surface below.
  void SetGridWidth(int value);
  int GridHeight() const { return gridHeight_; }
  void SetGridHeight(int value);


  // The first keyboard on the parent chain, this surface included.
  TqnKBKeyboard* GetKeyboard() const override;
  virtual TComponent* FindComponentDeep(std::string_view name) const;
  std::string MakeUniqueName(const ClassInfo& cls, const TComponent* component,
                             const std::string& baseName) const override;

  void Paint(Canvas& canvas) override;
  void Assign(const TPersistent& source) override;
  // The zoom of the design windows: bounds, bevel and every child are
  // rescaled to n; values outside 1..8 and the current one do nothing.
  void SetScale(int n);

  // In design state: the grab handles of the client area. They are laid out
  // on a resize, and by LayOutGrabHandles, only while the surface's root is
  // shown in a keyboard window; elsewhere they stay empty.
  const GrabHandleRects& GrabHandles() const { return grabHandles_; }
  void LayOutGrabHandles();

 protected:
  void Resized() override;
  // Puts children whose place follows this surface (the pages of a page
  // control) back in place once every child took a new zoom.
  virtual void alignChildren() {}
  // Bevel, fill with the given brush, grid dots.
  void paintSurface(Canvas& canvas, Brush fill);

 private:
  const TqnKBSurface& rootSurface() const;
  GrabHandleRects grabHandles_{};

  std::unique_ptr<TqnKBBevel> bevel_;
  bool showGrid_ = false;
  bool snapToGrid_ = false;
  int gridWidth_ = 10;
  int gridHeight_ = 10;
};

// A surface that stores its unscaled size.
class TqnKBSizeableSurface : public TqnKBSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBSizeableSurface(TComponent* owner) : TqnKBSurface(owner) {}
};

// A surface that stores its unscaled size and position; 100 by 100 when new.
class TqnKBMoveableSurface : public TqnKBSizeableSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBMoveableSurface(TComponent* owner);
};

// The surface on which caption controls are laid out.
class TqnKBCaption : public TqnKBSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBCaption(TComponent* owner) : TqnKBSurface(owner) {}
};

}  // namespace clavo::model
