#pragma once
// The rule of stored geometry: an extent (a width or height, a bevel's band
// width) is 0 or more, and every edge a stored position and extent give
// lies within kMaxStoredCoordinate of 0, so that it stays inside int even
// at the designer's largest zoom (stored geometry times 8 on the screen)
// and no zoom changes what is stored. A grid step is at most the limit; one
// of 0 or less means no grid (no dots, no snapping).
//
// Each property names its rule where it is published (ruledBy) in two
// forms. What a keyboard file, the clipboard or an importer gives is held
// to the nearest value inside the rule (Held*, hold*), so that every
// keyboard earlier versions stored still opens whole. What a user gives
// (the inspector, the scale dialog, a script) is refused outside the rule
// with "Invalid property value" and nothing changes (checkBy,
// CheckGridStep); a user's grid step is 1 or more.
#include <climits>
#include <cstdint>

#include "clavo/model/keyboard/Scaling.h"

namespace clavo::model {

constexpr int kMaxStoredCoordinate = INT_MAX / kMaxScale;

// The position such that position and position + extent lie within the
// limit (the extent itself taken within 0..limit).
int64_t HeldPosition(int64_t position, int64_t extent);
// The extent within 0..limit such that position + extent lies within the
// limit (the position itself taken within the limit).
int64_t HeldExtent(int64_t extent, int64_t position);
int64_t HeldBandWidth(int64_t width);
// A step beyond the limit is held at it; a step of 0 or less stays.
int64_t HeldGridStep(int64_t step);

// Fails with "Invalid property value" unless the value is the one its rule
// holds it to.
void RefuseUnlessHeld(int64_t value, int64_t held);
// A step a user gives: 1 up to the limit.
void CheckGridStep(int64_t step);

// For the geometry of a control or surface T (pLeft, pTop, sWidth,
// sHeight), each held against the value it is added to.
template <class T>
int64_t holdLeft(const T& o, int64_t v) {
  return HeldPosition(v, o.sWidth());
}
template <class T>
int64_t holdTop(const T& o, int64_t v) {
  return HeldPosition(v, o.sHeight());
}
template <class T>
int64_t holdWidth(const T& o, int64_t v) {
  return HeldExtent(v, o.pLeft());
}
template <class T>
int64_t holdHeight(const T& o, int64_t v) {
  return HeldExtent(v, o.pTop());
}

// The refusing form of a hold rule: checkBy<holdLeft<T>, T>.
template <auto Hold, class T>
void checkBy(const T& o, int64_t v) {
  RefuseUnlessHeld(v, Hold(o, v));
}

}  // namespace clavo::model
