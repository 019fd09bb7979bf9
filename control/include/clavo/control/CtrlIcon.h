#pragma once
// The library's icon: a small keyboard, what the control shows at the
// top-left corner of its placeholder while its container designs.
#include "clavo/platform/Graphic.h"

namespace clavo::control {

// 32 x 32 pixels, a transparent bitmap (its magenta background leaves what
// lies beneath).
const Graphic& CtrlIcon();

}  // namespace clavo::control
