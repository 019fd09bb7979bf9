#pragma once
// The stored, unscaled geometry of surfaces and controls: the bounds on the
// screen are the stored values times the zoom factor Scale (1..8).
#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

template <class Base>
class ScaledGeometry : public Base {
 public:
  using Base::Base;

  int Scale() const { return scale_; }

  int pLeft() const { return this->Left() / scale_; }
  void SetpLeft(int v) { this->SetLeft(scaledBy(v, scale_)); }
  int pTop() const { return this->Top() / scale_; }
  void SetpTop(int v) { this->SetTop(scaledBy(v, scale_)); }
  int sWidth() const { return this->Width() / scale_; }
  void SetsWidth(int v) { this->SetWidth(scaledBy(v, scale_)); }
  int sHeight() const { return this->Height() / scale_; }
  void SetsHeight(int v) { this->SetHeight(scaledBy(v, scale_)); }

 protected:
  // Puts the bounds on a new zoom factor: each edge divided by the old
  // factor (truncating) and multiplied by the new one.
  void rescaleBounds(int scale) {
    const int old = scale_;
    auto rescale = [&](int64_t edge) { return scaledBy(clampToInt(edge) / old, scale); };
    const int left = rescale(this->Left()), top = rescale(this->Top());
    const int right = rescale(int64_t(this->Left()) + this->Width());
    const int bottom = rescale(int64_t(this->Top()) + this->Height());
    scale_ = scale;
    this->SetBounds(left, top, clampToInt(int64_t(right) - left), clampToInt(int64_t(bottom) - top));
  }

  int scale_ = 1;
};

}  // namespace clavo::model
