#pragma once
// The rule every geometry value set from outside the model keeps (typed in
// the designer, read from a file or the clipboard, put by a script): an
// extent (a width or height, a bevel's band width) is 0 or more, a grid
// step 1 or more, and every edge a stored position and extent give lies
// within kMaxStoredCoordinate of 0, so that it stays inside int even at
// the designer's largest zoom (stored geometry times 8 on the screen) and
// no zoom changes what is stored. A value outside is refused with
// "Invalid property value" and nothing changes. The properties name their
// rule where they are published (checkedBy).
#include <climits>
#include <cstdint>

#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

constexpr int kMaxStoredCoordinate = INT_MAX / kMaxScale;

// position and position + extent within the limit.
void CheckPosition(int64_t position, int64_t extent);
// extent 0 or more, and position + extent within the limit.
void CheckExtent(int64_t extent, int64_t position);
void CheckBandWidth(int64_t width);
void CheckGridStep(int64_t step);

// For the geometry of a control or surface T (pLeft, pTop, sWidth,
// sHeight), each checked against the value it is added to.
template <class T>
void checkLeft(const T& o, int64_t v) {
  CheckPosition(v, o.sWidth());
}
template <class T>
void checkTop(const T& o, int64_t v) {
  CheckPosition(v, o.sHeight());
}
template <class T>
void checkWidth(const T& o, int64_t v) {
  CheckExtent(v, o.pLeft());
}
template <class T>
void checkHeight(const T& o, int64_t v) {
  CheckExtent(v, o.pTop());
}

}  // namespace clavo::model
