#pragma once
// The model's own control tree, free of any toolkit: windowed containers
// (TWinControl) and windowless controls (TGraphicControl) with owner and
// parent, bounds, visibility, z-order, painting into a Canvas and pointer
// events. A host widget paints a root container and feeds it the mouse
// through ControlInput.
#include <cstdint>
#include <string>
#include <vector>

#include "clavo/model/core/Component.h"
#include "clavo/model/core/Font.h"
#include "clavo/platform/Canvas.h"
#include "clavo/platform/Geometry.h"

namespace clavo::model {

class TWinControl;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : uint32_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = uint32_t;

// Services a root container gets from the window that shows it.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  // A part of the root's client area, in root coordinates, needs painting.
  virtual void invalidate(const Rect& rootRect) = 0;
};

class TControl : public TComponent {
  CLAVO_CLASS()
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  // The right and bottom edges stop at int's range.
  Rect BoundsRect() const { return {left_, top_, saturatedSum(left_, width_), saturatedSum(top_, height_)}; }
  void SetBoundsRect(const Rect& r) { SetBounds(r.Left, r.Top, r.width(), r.height()); }
  Rect ClientRect() const { return {0, 0, width_, height_}; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return enabled_; }
  // Visible itself and through every parent.
  bool Showing() const;

  Color GetColor() const { return color_; }
  virtual void SetColor(Color c);
  bool ParentColor() const { return parentColor_; }
  int Cursor() const { return cursor_; }
  void SetCursor(int v) { cursor_ = v; }
  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& v) { hint_ = v; }
  THelpType HelpType() const { return helpType_; }
  void SetHelpType(THelpType v) { helpType_ = v; }
  const AnsiString& HelpKeyword() const { return helpKeyword_; }
  void SetHelpKeyword(const AnsiString& v) { helpKeyword_ = v; }
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int v) { helpContext_ = v; }

  virtual bool IsWindowed() const { return false; }

  // Asks the host to repaint this control's area.
  virtual void Invalidate();

  // Paints in client coordinates: the canvas is translated so (0, 0) is the
  // control's top-left corner and clipped to its bounds.
  virtual void Paint(Canvas& canvas) {}

  // The top-left corner of the client area in the root container's
  // coordinates.
  Point OriginInRoot() const;
  // Moves the control within its parent's group (windowless or windowed),
  // 0 = bottom.
  void SetZOrderPosition(int position);
  void BringToFront();
  void SendToBack();

  // Pointer handling; coordinates are client coordinates. The defaults do
  // nothing.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void MouseMove(TShiftState shift, int x, int y) {}
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}

  void DefineProperties(TFiler& filer) override;

 protected:
  // Called after the bounds changed.
  virtual void Resized() {}
  // Asks the host to repaint the bounds; safe while the object is torn down.
  void invalidateArea();
  bool parentColor_ = true;

 private:
  friend class TWinControl;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TWinControl* parent_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  Color color_ = colors::clBtnFace;
  int cursor_ = 0;
  AnsiString hint_;
  THelpType helpType_ = htContext;
  AnsiString helpKeyword_;
  int helpContext_ = 0;
};

class TWinControl : public TControl {
  CLAVO_CLASS()
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }

  // Windowless controls first, then windowed ones, each group bottom to top.
  int ControlCount() const { return int(controls_.size() + winControls_.size()); }
  std::vector<TControl*> controls() const;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  // The group a child belongs to (windowless or windowed), bottom to top:
  // a child's index there is its place for SetZOrderPosition.
  const std::vector<TControl*>& ZOrderGroup(const TControl* c) const {
    return c->IsWindowed() ? winControls_ : controls_;
  }
  // A child and its place in its group (0 = bottom).
  struct ChildPlace {
    TControl* child = nullptr;
    int place = 0;
  };
  // Puts many children in their places with one pass over each group: each
  // listed child stands at its place and the others keep their order in the
  // places left. Children given one place, or places past the top, stack up
  // in the order listed; a child listed again, or not a child of this
  // control, is passed over. Each listed child whose place changed is
  // repainted. The container is not told (SetChildOrder is).
  void SetChildrenOrder(std::vector<ChildPlace> places);

  // The topmost visible child at a client point (windowed children lie above
  // windowless ones), or nullptr.
  TControl* ControlAtPos(Point p) const;

  // Children written by the stream writer: those owned by the root.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  void SetChildOrder(TComponent* child, int order) override;
  void DefineProperties(TFiler& filer) override;

  // The window showing this container when it is a root (a keyboard's
  // runtime window is its KeyboardHost, TqnKBKeyboard::Host).
  ControlHost* WindowHost() const { return host_; }
  void SetWindowHost(ControlHost* host) { host_ = host; }
  void Invalidate() override;

  // Paints this container and, above it, its visible children.
  void PaintTree(Canvas& canvas);

 private:
  friend class TControl;
  std::vector<TControl*>& groupOf(const TControl* c) { return c->IsWindowed() ? winControls_ : controls_; }
  std::vector<TControl*> controls_;
  std::vector<TControl*> winControls_;
  ControlHost* host_ = nullptr;
};

class TGraphicControl : public TControl {
  CLAVO_CLASS()
 public:
  explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
};

class TCustomControl : public TWinControl {
  CLAVO_CLASS()
 public:
  explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
};

}  // namespace clavo::model
