#pragma once
// The monitors and their work areas from Qt's screens.
#include "clavo/runtime/Screens.h"

namespace clavo::runtime {

class QtScreens final : public Screens {
 public:
  Rect virtualDesktop() const override;
  Rect workAreaNearest(const Rect& r) const override;
};

}  // namespace clavo::runtime
