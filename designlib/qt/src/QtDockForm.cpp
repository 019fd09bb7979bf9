// Qt windows for the layout saver.
#include "clavo/designlib/qt/QtDockForm.h"

#include <QVariant>

#include "clavo/qt/QtConvert.h"

namespace clavo::designlib::qt {

namespace {
// The show-command codes as stored in a WindowPlacement; SetPlacement also reads two further
// codes.
constexpr int kHide = 0, kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

// A property that was never set reads as an invalid QVariant and yields the fallback.
int32_t intProperty(const QWidget* w, const char* name, int fallback) {
  QVariant v = w->property(name);
  return v.isValid() ? v.toInt() : fallback;
}
}  // namespace

// widget_ is a QPointer, so it reads as null once the widget is destroyed. Every member checks it
// first, and a null widget gives empty or default results.
std::string QtDockForm::Name() const { return widget_ ? clavo::qt::toAnsi(widget_->objectName()).bytes() : ""; }

void QtDockForm::SetName(const std::string& name) {
  if (widget_) widget_->setObjectName(clavo::qt::fromAnsi(name));
}

std::string QtDockForm::ClassName() const {
  if (!widget_) return {};
  QVariant formClass = widget_->property("formClass");
  // An explicit "formClass" property takes precedence over the widget's Qt class name.
  return formClass.isValid() ? formClass.toString().toStdString() : widget_->metaObject()->className();
}

WindowPlacement QtDockForm::Placement() const {
  WindowPlacement p;
  if (!widget_) return p;
  // A maximized or minimized window is saved with its restore rectangle. If that is invalid, the
  // current geometry is used instead.
  QRect r = widget_->isMaximized() || widget_->isMinimized() ? widget_->normalGeometry() : widget_->geometry();
  if (!r.isValid()) r = widget_->geometry();
  // Saved as left, top, right, bottom with right and bottom exclusive: x 10 with width 200 gives
  // right 210.
  p.normalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  p.showCmd = widget_->isMaximized() ? kShowMaximized : widget_->isMinimized() ? kShowMinimized : kShowNormal;
  return p;
}

void QtDockForm::SetPlacement(const WindowPlacement& placement) {
  if (!widget_) return;
  const Rect& r = placement.normalPosition;
  // A rectangle with zero or negative width or height leaves the geometry as it is; the show
  // command is still applied.
  if (r.width() > 0 && r.height() > 0) widget_->setGeometry(r.Left, r.Top, r.width(), r.height());
  switch (placement.showCmd) {
    case kHide:
      widget_->hide();
      break;
    case kShowMinimized:
    // Codes 6 and 7 minimize as well. Any unlisted code, including kShowNormal, restores the
    // normal window.
    case 6:
    case 7:
      widget_->showMinimized();
      break;
    case kShowMaximized:
      widget_->showMaximized();
      break;
    default:
      widget_->showNormal();
      break;
  }
}

DockSizes QtDockForm::Sizes() const {
  if (!widget_) return {};
  const int h = widget_->height(), w = widget_->width();
  // The order must match DockSizes: undock height, undock width, top/bottom dock height,
  // left/right dock width, as SetSizes writes them. A property that was never set falls back to
  // the widget's current height or width.
  return {intProperty(widget_, "UndockHeight", h), intProperty(widget_, "UndockWidth", w),
          intProperty(widget_, "TBDockHeight", h), intProperty(widget_, "LRDockWidth", w)};
}

void QtDockForm::SetSizes(const DockSizes& s) {
  if (!widget_) return;
  widget_->setProperty("UndockHeight", s.undockHeight);
  widget_->setProperty("UndockWidth", s.undockWidth);
  widget_->setProperty("TBDockHeight", s.tbDockHeight);
  widget_->setProperty("LRDockWidth", s.lrDockWidth);
}

// The tag is 0 when no "Tag" property was ever set.
int32_t QtDockForm::Tag() const { return widget_ ? intProperty(widget_, "Tag", 0) : 0; }

void QtDockForm::SetTag(int32_t tag) {
  if (widget_) widget_->setProperty("Tag", tag);
}

}  // namespace clavo::designlib::qt
