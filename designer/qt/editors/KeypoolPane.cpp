/*
 * Draws the pool keyboard in a widget placed inside a scroll area and passes left clicks to the
 * Keypool. The view makes itself the keyboard's window host, so the keyboard's invalidations
 * arrive as update() calls on rectangles of the view. On destruction it gives up that role only if
 * it still holds it.
 */
#include "editors/KeypoolPane.h"

#include <QMouseEvent>
#include <QPainter>

#include "clavo/model/controls/ControlInput.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

using namespace clavo::model;

KeypoolView::KeypoolView(Keypool& keypool, QWidget* parent) : QWidget(parent), keypool_(keypool) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  keypool_.GetKeyboard().SetWindowHost(this);
  syncSize();
}

KeypoolView::~KeypoolView() {
  TWinControl& root = keypool_.GetKeyboard();
  if (root.WindowHost() == this) root.SetWindowHost(nullptr);
}

void KeypoolView::syncSize() {
  const TqnKBKeyboard& kb = keypool_.GetKeyboard();
  // The size is clamped to at least 1 by 1, so a keyboard of width 0 still gives the scroll area a
  // nonzero widget.
  const QSize size(std::max(1, kb.Width()), std::max(1, kb.Height()));
  if (this->size() != size) resize(size);
  update();
}

void KeypoolView::invalidate(const Rect& rootRect) { update(qt::toQRect(rootRect)); }

void KeypoolView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The view is marked opaque, so the whole rectangle is filled with the button colour before the
  // tree paints over it.
  painter.fillRect(rect(), palette().button());
  qt::QtCanvas canvas(painter);
  keypool_.GetKeyboard().PaintTree(canvas);
}

void KeypoolView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  TqnKBKeyboard& kb = keypool_.GetKeyboard();
  const Point p{int(e->position().x()), int(e->position().y())};
  // ControlInput finds the control under the point; that control goes to PoolControlClick, and the
  // whole view repaints.
  keypool_.PoolControlClick(ControlInput(kb).controlAt(p));
  update();
}

KeypoolPane::KeypoolPane(Keypool& keypool, QWidget* parent) : QScrollArea(parent) {
  setObjectName("fmeKeypool");
  setBackgroundRole(QPalette::Button);
  view_ = new KeypoolView(keypool, this);
  setWidget(view_);
  setMinimumHeight(30);
}

}  // namespace clavo::designer
