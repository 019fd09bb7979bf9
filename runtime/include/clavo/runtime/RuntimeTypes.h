#pragma once
// The small enumerations of the runtime window. The same integers travel
// through the registry, the command line and the automation interface, so
// fields holding them are plain bytes: a stored value outside the names is
// kept as it is.
#include <cstdint>

#include "clavo/model/keyboard/KeyboardHost.h"

namespace clavo::runtime {

using model::TClavoPos;
using model::kpAnywhere;
using model::kpUpperLeft;
using model::kpUpperRight;
using model::kpCenter;
using model::kpLowerLeft;
using model::kpLowerRight;
using model::kpMoveable;

// A position the window may be moved from: stored and automation-given
// Left and Top apply only then.
inline bool IsFreePosition(uint8_t position) { return position == kpAnywhere || position == kpMoveable; }

enum TMoveMode : uint8_t { mmDrag = 0, mmClick = 1 };

// What a click on the tray icon does.
enum TSysTrayFunc : uint8_t { stfNone = 0, stfMenu = 1, stfShow = 2, stfAnywhere = 3, stfMoveable = 4, stfClose = 5 };

}  // namespace clavo::runtime
