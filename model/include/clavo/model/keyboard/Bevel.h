#pragma once
// The frame drawn just inside a surface, a key, an indicator, a label or an
// image: up to four concentric bands (border, outer cut, spacing, inner
// cut), widths in unscaled units multiplied by the owner's zoom factor.
#include "clavo/model/controls/Control.h"
#include "clavo/model/keyboard/NonVisual.h"
#include "clavo/platform/Canvas.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

const TypeInfo& typeBevelCut();

class TqnKBBevel : public TqnKBNonVisual {
  CLAVO_CLASS()
 public:
  TqnKBBevel();

  TBevelCut Border() const { return border_; }
  void SetBorder(TBevelCut v);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  Color BottomColor() const { return bottomColor_; }
  void SetBottomColor(Color v);
  TBevelCut Inner() const { return inner_; }
  void SetInner(TBevelCut v);
  int InnerWidth() const { return innerWidth_; }
  void SetInnerWidth(int v);
  TBevelCut Outer() const { return outer_; }
  void SetOuter(TBevelCut v);
  int OuterWidth() const { return outerWidth_; }
  void SetOuterWidth(int v);
  int Spacing() const { return spacing_; }
  void SetSpacing(int v);
  Color TopColor() const { return topColor_; }
  void SetTopColor(Color v);

  // The control whose colour fills the plain bands and that repaints on
  // every change.
  TControl* Control() const { return control_.get(); }
  void SetControl(TControl* control);
  // The owner's zoom factor; 0 until the owner sets it (then nothing is drawn).
  int Scale() const { return scale_; }
  void SetScale(int scale);

  // The creation values of the nine published properties, without notice.
  void SetDefaults();
  // OnChange, then a repaint of the control.
  void Changed();
  // Border, outer and inner widths of the cuts that are not bvNone, unscaled;
  // the spacing does not count.
  int GetTotalWidth() const;
  // Draws the bands and shrinks r to the rectangle inside them.
  virtual void Draw(Canvas& canvas, Rect& r) const;

  void Assign(const TPersistent& source) override;

  TNotifyEvent OnChange;

 private:
  template <class T>
  void change(T& field, T value);

  int outerWidth_ = 1;
  int innerWidth_ = 1;
  int spacing_ = 0;
  TBevelCut outer_ = bvNone;
  TBevelCut inner_ = bvNone;
  WeakRef<TControl> control_;
  Color bottomColor_ = colors::clBtnShadow;
  Color topColor_ = colors::clBtnHighlight;
  int borderWidth_ = 1;
  TBevelCut border_ = bvNone;
  int scale_ = 0;
};

const TypeInfo& typeBevelClass();

}  // namespace clavo::model
