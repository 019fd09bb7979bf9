/*
 * Joins the designer's surface logic to Qt widgets. DesignView paints the root surface and the
 * rubber band and turns Qt mouse, key and wheel events into the logic's shift states, buttons and
 * keys. After each event it resizes itself to the root and sets the cursor. KeyboardWindow is an
 * MDI child that creates its KeyboardDocument at the scroll area's viewport size less two, shows a
 * DesignView in the scroll area, retitles itself when the caption changes and keeps the scroll
 * position across zoom changes. It rebuilds its context menu on every right click; closing asks
 * the frame's documents first, and destruction tells them the window is gone.
 */
#include "KeyboardWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "Artwork.h"
#include "MainWindow.h"
#include "clavo/designer/PageMarks.h"
#include "clavo/designer/editors/OpenEditors.h"
#include "editors/ScaleDialog.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {
// One TShiftState bit per modifier or button held; Ctrl with the left button held gives ssCtrl |
// ssLeft.
TShiftState shiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}
// Every button other than right and middle counts as left.
TMouseButton buttonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return TMouseButton::mbRight;
  if (b == Qt::MiddleButton) return TMouseButton::mbMiddle;
  return TMouseButton::mbLeft;
}
// The position is truncated to whole pixels in the view's coordinates.
Point pointOf(const QMouseEvent* e) { return {int(e->position().x()), int(e->position().y())}; }
}  // namespace

DesignView::DesignView(DesignSurface& document, QWidget* parent) : QWidget(parent), document_(document) {
  // Tracking delivers moves with no button held, so afterEvent can update the cursor while
  // hovering.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent fills its whole rect itself, so Qt can skip erasing the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Rects the document invalidates are repainted alone, not the whole view.
  document_.onInvalidate = [this](const Rect& r) { update(qt::toQRect(r)); };
  syncSize();
}

void DesignView::syncSize() {
  const TqnKBSurface* root = document_.GetSurface();
  // At least 1×1 even when the root reports a zero or negative size.
  const QSize size(std::max(1, root->Width()), std::max(1, root->Height()));
  // Resizing only on a change spares the scroll area a relayout on every event.
  if (this->size() != size) resize(size);
}

void DesignView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Dark fill under everything, matching the scroll area's dark background role.
  painter.fillRect(rect(), palette().dark());
  qt::QtCanvas canvas(painter);
  document_.GetSurface()->PaintTree(canvas);
  PaintShownPageNames(document_, canvas);
  if (std::optional<Rect> band = document_.Mouse().BandInRoot()) {
    // The band inverts what lies beneath, in its colour.
    Pen pen;
    pen.color = document_.Mouse().BandColor();
    pen.mode = PenMode::NotXor;
    canvas.setPen(pen);
    canvas.setBrush(Brush::clear());
    // The clip left over from painting the tree is cleared so the band shows over the whole view.
    canvas.setClipRect(std::nullopt);
    canvas.rectangle(*band);
  }
}

// Any event can change the root's size, and the cursor shape depends on what lies under p.
void DesignView::afterEvent(Point p) {
  syncSize();
  setCursor(DesignCursor(document_.Mouse().CursorAt(p)));
}

void DesignView::mousePressEvent(QMouseEvent* e) {
  const Point p = pointOf(e);
  document_.Mouse().MouseDown(buttonOf(e->button()), shiftOf(e->modifiers(), e->buttons()), p);
  afterEvent(p);
  // Emitted after MouseDown so the menu is built from the selection the click just made.
  if (e->button() == Qt::RightButton) emit contextMenuWanted(e->globalPosition().toPoint());
}

void DesignView::mouseMoveEvent(QMouseEvent* e) {
  const Point p = pointOf(e);
  document_.Mouse().MouseMove(shiftOf(e->modifiers(), e->buttons()), p);
  afterEvent(p);
}

void DesignView::mouseReleaseEvent(QMouseEvent* e) {
  const Point p = pointOf(e);
  document_.Mouse().MouseUp(buttonOf(e->button()), shiftOf(e->modifiers(), e->buttons()), p);
  afterEvent(p);
}

void DesignView::keyPressEvent(QKeyEvent* e) {
  DesignKey key = dkOther;
  switch (e->key()) {
    case Qt::Key_Escape: key = dkEscape; break;
    case Qt::Key_Left: key = dkLeft; break;
    case Qt::Key_Up: key = dkUp; break;
    case Qt::Key_Right: key = dkRight; break;
    case Qt::Key_Down: key = dkDown; break;
    case Qt::Key_Delete: key = dkDelete; break;
    case Qt::Key_F12: key = dkF12; break;
    default: break;
  }
  // Every key goes to the command logic, unmapped ones as dkOther; only dkOther goes on to
  // QWidget, so mapped keys such as arrows do not reach the parents.
  document_.Commands().KeyDown(key, shiftOf(e->modifiers(), Qt::NoButton));
  syncSize();
  update();
  if (key == dkOther) QWidget::keyPressEvent(e);
}

void DesignView::wheelEvent(QWheelEvent* e) {
  // Only the vertical delta is passed; when the logic declines, the ignored event goes on to the
  // parent, which can scroll.
  if (document_.Mouse().MouseWheel(e->angleDelta().y()))
    e->accept();
  else
    e->ignore();
  // The size is synced whether or not the logic took the wheel.
  syncSize();
}

KeyboardWindow::KeyboardWindow(MainWindow& main, DesignerServices& services) : main_(main) {
  // Closing deletes the window, which runs the destructor that tells the documents.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(496, 257);
  scroll_ = new QScrollArea(this);
  scroll_->setBackgroundRole(QPalette::Dark);
  setWidget(scroll_);
  const QSize client = scroll_->viewport()->size();
  // Two pixels less than the viewport on each axis, at least 1: a 494×255 viewport gives a 492×253
  // keyboard.
  document_ = std::make_unique<KeyboardDocument>(services, std::max(1, client.width() - 2),
                                                 std::max(1, client.height() - 2));
  view_ = new DesignView(*document_, scroll_);
  scroll_->setWidget(view_);
  menu_ = new QMenu(this);
  setWindowTitle("Keyboard");
  document_->onCaptionChanged = [this] { setWindowTitle(QString::fromStdString(document_->Caption())); };
  document_->onZoomChanged = [this](int oldZoom, int newZoom) {
    // The same unzoomed part stays in view as far as the zoomed keyboard
    // reaches: the bars take their range from the view's new size, and a
    // position past it comes back to the keyboard's far edge (to its
    // top-left when it fits).
    QScrollBar* bars[2] = {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()};
    int pos[2];
    // Positions are stored unzoomed with integer division: value 301 at zoom 2 gives 150, which at
    // zoom 3 becomes 450 and is clamped by the bar to its new maximum.
    for (int i = 0; i < 2; ++i) pos[i] = bars[i]->value() / oldZoom;
    // Resizing comes first so the bars have the new size's range before the values are set.
    view_->syncSize();
    for (int i = 0; i < 2; ++i) bars[i]->setValue(pos[i] * newZoom);
    view_->update();
  };
  // Rebuilt on each right click so the items reflect the current selection.
  connect(view_, &DesignView::contextMenuWanted, this, [this](QPoint at) {
    PopulateContextMenu();
    menu_->popup(at);
  });
}

KeyboardWindow::~KeyboardWindow() { main_.Documents().KeyboardWindowGone(this); }

void KeyboardWindow::PopulateContextMenu() { PopulateSurfaceMenu(*menu_, *document_, main_, *view_); }

// Clearing first stops repeated popups from piling up items. Items that do not apply are hidden
// rather than left out, so each menu is built in the same order every time.
void PopulateSurfaceMenu(QMenu& menu, DesignSurface& d, MainWindow& main, DesignView& view) {
  menu.clear();
  const ContextMenuState s = d.Commands().ContextMenu();
  // visible hides an item and available greys it out. The connection's context is the view, so it
  // ends when the view is destroyed; run is captured by value and main and view by reference.
  auto add = [&](QMenu* m, const char* caption, bool visible, std::function<void()> run, bool available = true) {
    QAction* a = m->addAction(caption);
    a->setVisible(visible);
    a->setEnabled(available);
    QObject::connect(a, &QAction::triggered, &view, [&main, &view, run] {
      RunReportingErrors(main.Services().Ui(), run);
      view.syncSize();
      view.update();
    });
    return a;
  };
  add(&menu, "Show on caption", s.showOnOffCaption, [&d] { d.Commands().ShowIndCaption(true); });
  add(&menu, "Show off caption", s.showOnOffCaption, [&d] { d.Commands().ShowIndCaption(false); });
  menu.addSeparator();
  EditorWindows& editors = main.Services().Editors();
  add(&menu, "Edit on caption...", s.editOnOffCaption, [&d, &editors] { OpenSelectedCaptionEditor(d, editors, true); });
  add(&menu, "Edit off caption...", s.editOnOffCaption, [&d, &editors] { OpenSelectedCaptionEditor(d, editors, false); });
  add(&menu, "Edit caption...", s.editCaption, [&d, &editors] { OpenSelectedCaptionEditor(d, editors, false); });
  add(&menu, "Edit keystrokes...", s.editKeystrokes, [&d, &editors] { OpenSelectedKeystrokeEditor(d, editors); });
  add(&menu, "Set color", s.setColor, [&d] { d.Commands().SetObjectColor(); });
  add(&menu, "Clear image", s.clearImage, [&d] { d.Commands().ClearObjectImage(); });
  add(&menu, "New page", s.newPage, [&main] { main.Services().RunNewPage(); });
  QMenu* pages = menu.addMenu("Select page");
  pages->menuAction()->setVisible(s.selectPage);
  // "None" selects the page control itself rather than one of its pages.
  add(pages, "None", true, [&d] { d.Commands().SelectPageControl(); });
  pages->addSeparator();
  for (const std::string& name : s.pages) {
    // name is captured by value because s is local and gone when the item fires; the caption is
    // set after add, through fromAnsi, because add takes a const char*.
    QAction* a = add(pages, "", true, [&d, name] { d.Commands().SelectPage(name); });
    a->setText(clavo::qt::fromAnsi(name));
    // The page shown carries the check mark.
    a->setCheckable(true);
    a->setChecked(name == s.shownPage);
  }
  menu.addSeparator();
  QMenu* align = menu.addMenu("Align");
  align->menuAction()->setVisible(s.align);
  add(align, "Left edges", true, [&d] { d.Commands().Align(AlignKind::Left); });
  add(align, "Right edges", true, [&d] { d.Commands().Align(AlignKind::Right); });
  add(align, "Top edges", true, [&d] { d.Commands().Align(AlignKind::Top); });
  add(align, "Bottom edges", true, [&d] { d.Commands().Align(AlignKind::Bottom); });
  add(align, "Center horizontally", true, [&d] { d.Commands().Align(AlignKind::Horizontally); });
  add(align, "Center vertically", true, [&d] { d.Commands().Align(AlignKind::Vertically); });
  menu.addSeparator();
  add(&menu, "Set as keyboard default", s.setKeyboardDefault, [&d] { d.Commands().SetKeyboardDefault(); });
  add(&menu, "Set as system default", s.setSystemDefault, [&d] { d.Commands().SetSystemDefault(); });
  menu.addSeparator();
  // The scale dialog is parented to the view's top-level window.
  add(&menu, "&Scale...", true, [&view, &d] { RunScaleDialog(view.window(), d); });
  menu.addSeparator();
  add(&menu, "Bring to front", true, [&d] { d.Commands().BringToFront(); });
  add(&menu, "Send to back", true, [&d] { d.Commands().SendToBack(); });
  menu.addSeparator();
  add(&menu, "Delete", true, [&d] { d.Commands().DeleteObject(); });
}

void KeyboardWindow::closeEvent(QCloseEvent* e) {
  // The documents decide; ignoring the event keeps the window open.
  if (!main_.Documents().CanCloseKeyboardWindow(*this)) {
    e->ignore();
    return;
  }
  // The base class closes, and WA_DeleteOnClose then deletes the window.
  QMdiSubWindow::closeEvent(e);
}

}  // namespace clavo::designer
