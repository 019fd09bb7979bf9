#pragma once
// A Qt window as the layout saver sees it: its object name, its form class
// (the "formClass" property, else its Qt class), its geometry and window
// state as a placement, and the docking sizes and tag kept as properties.
#include <QPointer>
#include <QWidget>

#include "clavo/designlib/layout/DockSave.h"

namespace clavo::designlib::qt {

class QtDockForm : public DockForm {
 public:
  explicit QtDockForm(QWidget* widget) : widget_(widget) {}
  QWidget* widget() const { return widget_; }

  std::string Name() const override;
  void SetName(const std::string& name) override;
  std::string ClassName() const override;
  WindowPlacement Placement() const override;
  void SetPlacement(const WindowPlacement& placement) override;
  bool Visible() const override { return widget_ && widget_->isVisible(); }
  void Show() override {
    if (widget_) widget_->show();
  }
  DockSizes Sizes() const override;
  void SetSizes(const DockSizes& sizes) override;
  int32_t Tag() const override;
  void SetTag(int32_t tag) override;

 private:
  QPointer<QWidget> widget_;
};

}  // namespace clavo::designlib::qt
