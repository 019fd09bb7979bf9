#pragma once
// A plain movable container with a raised bevel.
#include "clavo/model/keyboard/Surface.h"

namespace clavo::model {

class TqnKBPanel : public TqnKBMoveableSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBPanel(TComponent* owner);
  void Loaded() override;
};

}  // namespace clavo::model
