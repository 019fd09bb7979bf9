#pragma once
// The base of indicators, labels and images: a control with a bevel. Any
// static control can be a caption of a key or an indicator, which then owns
// and paints it.
#include <memory>

#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/KeyboardControl.h"

namespace clavo::model {

class TqnKBStaticControl : public TqnKBControl {
  CLAVO_CLASS()
 public:
  explicit TqnKBStaticControl(TComponent* owner);
  ~TqnKBStaticControl() override;

  TqnKBBevel* Bevel() const { return bevel_.get(); }
  // Copies into the own bevel; null resets it to the bevel defaults.
  void SetBevel(TqnKBBevel* bevel);

  // The control's scale, then the bevel follows it.
  void SetScale(int scale) override;

 private:
  std::unique_ptr<TqnKBBevel> bevel_;
};

}  // namespace clavo::model
