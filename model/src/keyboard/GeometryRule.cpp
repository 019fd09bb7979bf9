#include "clavo/model/keyboard/GeometryRule.h"

#include "clavo/platform/Error.h"

namespace clavo::model {

namespace {
[[noreturn]] void refuse() { throw EPropertyError("Invalid property value"); }
bool withinLimit(int64_t v) { return v >= -int64_t(kMaxStoredCoordinate) && v <= kMaxStoredCoordinate; }
}  // namespace

void CheckPosition(int64_t position, int64_t extent) {
  if (!withinLimit(position) || !withinLimit(position + extent)) refuse();
}

void CheckExtent(int64_t extent, int64_t position) {
  if (extent < 0 || !withinLimit(extent) || !withinLimit(position + extent)) refuse();
}

void CheckBandWidth(int64_t width) {
  if (width < 0 || !withinLimit(width)) refuse();
}

void CheckGridStep(int64_t step) {
  if (step < 1 || !withinLimit(step)) refuse();
}

}  // namespace clavo::model
