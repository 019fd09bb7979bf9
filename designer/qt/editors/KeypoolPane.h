#pragma once
// The keypool pane on Qt: a scrolling view of the pool keyboard; a click
// picks the control under the pointer (or drops the pick on a surface).
#include <QScrollArea>
#include <QWidget>

#include "clavo/designer/editors/Keypool.h"
#include "clavo/model/controls/Control.h"

namespace clavo::designer {

class KeypoolView : public QWidget, public model::ControlHost {
  Q_OBJECT
 public:
  KeypoolView(Keypool& keypool, QWidget* parent);
  ~KeypoolView() override;
  // Follows the pool keyboard's size.
  void syncSize();
  void invalidate(const Rect& rootRect) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Keypool& keypool_;
};

class KeypoolPane : public QScrollArea {
  Q_OBJECT
 public:
  KeypoolPane(Keypool& keypool, QWidget* parent);
  KeypoolView& View() { return *view_; }

 private:
  KeypoolView* view_ = nullptr;
};

}  // namespace clavo::designer
