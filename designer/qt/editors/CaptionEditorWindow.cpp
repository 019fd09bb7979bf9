/*
 * Builds the caption editor's MDI child around a CaptionEditor: a design view sits on a panel
 * inside a scroll area, with OK, Cancel and Apply below. layOut asks the editor where its root
 * belongs for the current viewport size, then resizes the root, the panel and the view to match.
 * It runs at construction, on Bind, on every resize and whenever the editor reports a layout
 * change. Bind attaches the caption list and the edited control and watches that control. Closing
 * detaches both and brings forward the window that holds the edited control.
 */
#include "editors/CaptionEditorWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "editors/EditorChrome.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

CaptionEditorWindow::CaptionEditorWindow(MainWindow& main, bool showGrid, bool snapToGrid, int zoom)
    : main_(main), editor_(std::make_unique<CaptionEditor>(main.Services(), showGrid, snapToGrid, zoom)) {
  SetUpEditorWindow(*this, "frmKeyCaption", "Caption editor");
  setProperty("helpContext", 18000);
  resize(313, 319);
  setMinimumHeight(200);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(body);
  scroll_->setWidgetResizable(false);
  parentPanel_ = new QWidget;
  view_ = new DesignView(*editor_, parentPanel_);
  scroll_->setWidget(parentPanel_);
  column->addWidget(scroll_, 1);
  const EditorButtons buttons = AddEditorButtons(*this, body, column, [this] {
    // Apply writes the editor's changes back, then repaints the view to show them.
    editor_->Apply();
    view_->update();
  });
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  apply_ = buttons.apply;
  setWidget(body);
  menu_ = new QMenu(this);
  connect(view_, &DesignView::contextMenuWanted, this, [this, &main](QPoint at) {
    PopulateSurfaceMenu(*menu_, *editor_, main, *view_);
    menu_->popup(at);
  });
  // The destructor clears this callback, so the editor cannot call layOut on a window that is
  // being torn down.
  editor_->onLayoutChanged = [this] { layOut(); };
  layOut();
}

CaptionEditorWindow::~CaptionEditorWindow() {
  watch_.Watch(nullptr, {});
  editor_->onLayoutChanged = nullptr;
}

void CaptionEditorWindow::Bind(model::TqnKBCaptionList& list, model::TqnKBControl& object) {
  editor_->SetCaptionList(&list);
  editor_->SetEditedObject(&object);
  // A deleted key or indicator takes its caption editors with it.
  watch_.Watch(&object, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
  layOut();
}

void CaptionEditorWindow::layOut() {
  const QSize client = scroll_->viewport()->size();
  const Rect place = editor_->RootPlacement(client.width(), client.height());
  // Each side is clamped to at least 1: a placement of 0×40 gives a root of 1×40.
  editor_->Root()->SetBounds(0, 0, std::max(1, place.width()), std::max(1, place.height()));
  // The panel holds the root at its place; a root larger than the view
  // starts at the top-left corner and scrolls.
  parentPanel_->resize(std::max(client.width(), place.width()), std::max(client.height(), place.height()));
  // Negative offsets are clamped to 0, so the view starts at the panel's top-left corner.
  view_->move(std::max(0, place.Left), std::max(0, place.Top));
  view_->syncSize();
  view_->update();
  setWindowTitle(clavo::qt::fromAnsi(editor_->Caption()));
}

void CaptionEditorWindow::resizeEvent(QResizeEvent* e) {
  QMdiSubWindow::resizeEvent(e);
  layOut();
}

QMdiSubWindow* CaptionEditorWindow::windowOfEditedObject() const {
  model::TqnKBControl* edited = editor_->EditedObject();
  if (!edited) return nullptr;
  model::TControl* top = edited;
  while (top->Parent()) top = top->Parent();
  auto* root = dynamic_cast<model::TWinControl*>(top);
  auto* host = root ? dynamic_cast<DesignSurface*>(root->WindowHost()) : nullptr;
  if (!host) return nullptr;
  for (QMdiSubWindow* w : main_.MdiArea().subWindowList()) {
    auto* k = qobject_cast<KeyboardWindow*>(w);
    auto* c = qobject_cast<CaptionEditorWindow*>(w);
    // Matched by surface identity: either a keyboard window's document or another caption editor's
    // editor.
    if ((k && &k->Document() == host) || (c && c->editor_.get() == host)) return w;
  }
  return nullptr;
}

void CaptionEditorWindow::closeEvent(QCloseEvent* e) {
  // The watch is dropped first, so the object's destruction can no longer queue another close of
  // this window.
  watch_.Watch(nullptr, {});
  QMdiSubWindow* back = windowOfEditedObject();
  editor_->LeaveInspector();
  editor_->SetCaptionList(nullptr);
  QMdiSubWindow::closeEvent(e);
  // The window the edited object lies in comes to the front again.
  if (back && e->isAccepted()) main_.MdiArea().setActiveSubWindow(back);
}

}  // namespace clavo::designer
