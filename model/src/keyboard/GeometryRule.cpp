/*
 * Clamps stored geometry to ±kMaxStoredCoordinate and refuses values that the clamping would
 * change.
 */
#include "clavo/model/keyboard/GeometryRule.h"

#include <algorithm>

#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
constexpr int64_t kLimit = kMaxStoredCoordinate;
int64_t withinLimit(int64_t v) { return std::clamp(v, -kLimit, kLimit); }
}  // namespace

int64_t HeldPosition(int64_t position, int64_t extent) {
  // The position is kept so that position plus extent stays within kLimit; at position kLimit with
  // extent 10 it becomes kLimit - 10.
  return std::clamp(position, -kLimit, kLimit - std::clamp<int64_t>(extent, 0, kLimit));
}

int64_t HeldExtent(int64_t extent, int64_t position) {
  return std::clamp<int64_t>(extent, 0, std::min(kLimit, kLimit - withinLimit(position)));
}

int64_t HeldBandWidth(int64_t width) { return std::clamp<int64_t>(width, 0, kLimit); }

// Only capped from above; CheckGridStep also refuses steps below 1.
int64_t HeldGridStep(int64_t step) { return std::min(step, kLimit); }

void RefuseUnlessHeld(int64_t value, int64_t held) {
  if (value != held) throw EPropertyError("Invalid property value");
}

void CheckGridStep(int64_t step) { RefuseUnlessHeld(step, std::clamp<int64_t>(step, 1, kLimit)); }

}  // namespace clavo::model
