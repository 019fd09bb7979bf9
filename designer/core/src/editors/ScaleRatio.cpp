#include "clavo/designer/editors/ScaleRatio.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "clavo/designer/DesignSurface.h"
#include "clavo/model/keyboard/GeometryRule.h"
#include "clavo/model/keyboard/Scaling.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {

std::optional<double> readNumber(const std::string& text) {
  std::string s = text;
  // The user's decimal separator may be a comma.
  for (char& c : s)
    if (c == ',') c = '.';
  const char* begin = s.c_str();
  while (*begin == ' ') ++begin;
  if (!*begin) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  while (end && *end == ' ') ++end;
  if (errno || !end || *end || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> readInteger(const std::string& text) {
  const std::optional<double> v = readNumber(text);
  if (!v || *v != std::floor(*v) || *v < 0 || *v > 2147483647.0) return std::nullopt;
  return int(*v);
}

int roundToInt(double v) {
  // Halves to even, as the platform rounds.
  const double r = std::nearbyint(v);
  if (r > 2147483647.0) return 2147483647;
  if (r < -2147483647.0) return -2147483647;
  return int(r);
}

}  // namespace

std::string FormatPercent(double percent) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", percent);
  return buffer;
}

int ScaleRatio::scaledOf(int original) const {
  if (divisor_ == 0) return original;
  return clampToInt(int64_t(original) * multiplier_ / divisor_);
}

void ScaleRatio::SetObject(int width, int height) {
  origWidth_ = width;
  origHeight_ = height;
  scaleText_ = "100.00";
  widthText_ = std::to_string(width);
  heightText_ = std::to_string(height);
}

void ScaleRatio::SetObjects() {
  scaleText_ = "100.00";
}

void ScaleRatio::ScaleExit(const std::string& text) {
  // Unreadable text counts as 100 %. The entry then shows the percentage
  // the sizes are scaled by, in hundredths as the ratio keeps it.
  const std::optional<double> p = readNumber(text);
  multiplier_ = roundToInt(p.value_or(100) * 100);
  divisor_ = 10000;
  scaleText_ = FormatPercent(multiplier_ / 100.0);
  widthText_ = std::to_string(scaledOf(origWidth_));
  heightText_ = std::to_string(scaledOf(origHeight_));
}

void ScaleRatio::sizeExit(const std::string& text, int original, std::string& own) {
  std::optional<int> n = readInteger(text);
  // An object of size 0 gives no ratio to an entered size.
  if (original <= 0) {
    own = std::to_string(scaledOf(original));
    return;
  }
  // Unreadable text counts as the size the current ratio gives; the entry
  // then shows the size it set, as typed or as fallen back.
  if (!n) n = scaledOf(original);
  own = std::to_string(*n);
  multiplier_ = *n;
  divisor_ = original;
  scaleText_ = FormatPercent(roundToInt(double(multiplier_) / divisor_ * 100));
}

void ScaleRatio::WidthExit(const std::string& text) {
  sizeExit(text, origWidth_, widthText_);
  heightText_ = std::to_string(scaledOf(origHeight_));
}

void ScaleRatio::HeightExit(const std::string& text) {
  sizeExit(text, origHeight_, heightText_);
  widthText_ = std::to_string(scaledOf(origWidth_));
}

void ScaleControlSize(TqnKBControl& control, int multiplier, int divisor) {
  const int left = control.Left(), top = control.Top();
  control.ChangeScale(multiplier, divisor);
  control.SetBounds(left, top, control.Width(), control.Height());
}

namespace {
// The platform's step: children first, then the object's own bounds.
void scaleTree(TControl& object, int multiplier, int divisor) {
  if (auto* c = dynamic_cast<TqnKBControl*>(&object)) {
    c->ChangeScale(multiplier, divisor);
    return;
  }
  auto* surface = dynamic_cast<TqnKBSurface*>(&object);
  if (!surface) return;
  for (TControl* child : surface->controls()) scaleTree(*child, multiplier, divisor);
  const auto [left, top, width, height] =
      mulDivBounds(object.Left(), object.Top(), object.Width(), object.Height(), multiplier, divisor);
  object.SetBounds(left, top, width, height);
}
}  // namespace

void ScaleSurfaceBy(TqnKBSurface& surface, int multiplier, int divisor) {
  if (multiplier == divisor || divisor == 0) return;
  const int left = surface.Left(), top = surface.Top();
  scaleTree(surface, multiplier, divisor);
  surface.SetBounds(left, top, surface.Width(), surface.Height());
}

namespace {
// Whether scaling by M/D leaves every edge of the object, and of what it
// holds (the controls on a surface, the captions of a key or indicator),
// within limit (the rule of stored geometry at the window's zoom).
bool scaledEdgesWithin(const TControl& object, int multiplier, int divisor, int64_t limit) {
  auto within = [limit](int64_t v) { return v >= -limit && v <= limit; };
  const int64_t right = int64_t(object.Left()) + object.Width(), bottom = int64_t(object.Top()) + object.Height();
  if (!within(right) || !within(bottom)) return false;
  for (int64_t edge : {int64_t(object.Left()), int64_t(object.Top()), right, bottom})
    if (!within(mulDivRounded(int(edge), multiplier, divisor))) return false;
  if (auto* w = dynamic_cast<const TWinControl*>(&object))
    for (const TControl* c : w->controls())
      if (!scaledEdgesWithin(*c, multiplier, divisor, limit)) return false;
  for (const TComponent* owned : object.components())
    if (auto* c = dynamic_cast<const TControl*>(owned); c && !scaledEdgesWithin(*c, multiplier, divisor, limit))
      return false;
  return true;
}
}  // namespace

void ScaleSelection(DesignSurface& window, int multiplier, int divisor) {
  if (divisor == 0 || multiplier <= 0) return;
  const std::vector<TControl*> selection = window.Selection().Objects();
  if (selection.empty()) return;
  // A ratio that would carry an edge past int is refused before anything
  // changes.
  const int64_t limit = int64_t(kMaxStoredCoordinate) * window.Zoom();
  for (TControl* c : selection)
    if (!window.Selection().HasSelectedAncestor(c) && !scaledEdgesWithin(*c, multiplier, divisor, limit))
      throw EPropertyError("Invalid property value");
  UndoStep step(&window, window.Selection().Components(), "Scale");
  for (TControl* c : selection) {
    if (window.Selection().HasSelectedAncestor(c)) continue;
    if (auto* s = dynamic_cast<TqnKBSurface*>(c))
      ScaleSurfaceBy(*s, multiplier, divisor);
    else if (auto* k = dynamic_cast<TqnKBControl*>(c))
      ScaleControlSize(*k, multiplier, divisor);
  }
  if (TqnKBSurface* root = window.GetSurface()) root->Invalidate();
}

}  // namespace clavo::designer
