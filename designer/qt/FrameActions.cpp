/*
 * Builds one QAction per row of the designer's action table and lays them out into menus and two
 * tool bars from their item lists. An application-wide event filter starts a zero-interval
 * single-shot timer after mouse or key releases, focus changes and window activation.
 * UpdateActions then runs once when the event queue drains and re-derives each action's enabled
 * state, its check marks and the Undo/Redo captions from a freshly built ActionContext. Triggering
 * an action runs its command through Run with errors reported through the UI, then updates at once
 * instead of waiting for the timer. The same filter copies status tips into the status line.
 */
#include "FrameActions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "Artwork.h"
#include "DesignDocuments.h"
#include "DesignWindows.h"
#include "KeyboardWindow.h"
#include "clavo/designer/HelpContexts.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

using namespace clavo::model;


FrameActions::FrameActions(QMainWindow& frame, DesignWindows& windows, const DesignDocuments& documents, DesignerUi& ui,
                           Targets targets)
    : frame_(frame), windows_(windows), documents_(documents), ui_(ui), targets_(std::move(targets)) {
  // The label is parented to the frame, which deletes it; stretch 1 lets it take the free width of
  // the status bar.
  status_ = new QLabel(&frame);
  frame.statusBar()->addWidget(status_, 1);
  createActions();
  createMenus();
  // Update steps run when the program goes idle after input.
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, &FrameActions::UpdateActions);
  // The filter sees the events of every object in the application; the destructor removes it so no
  // event reaches a destroyed FrameActions.
  qApp->installEventFilter(this);
}

FrameActions::~FrameActions() { qApp->removeEventFilter(this); }

void FrameActions::createActions() {
  for (const ActionInfo& info : DesignerActions()) {
    // Parented to the frame, which owns and deletes the action; actions_ only refers to it.
    auto* a = new QAction(clavo::qt::fromAnsi(info.caption), &frame_);
    a->setObjectName(QString::fromLatin1(info.name.data(), int(info.name.size())));
    if (!info.shortcut.empty()) a->setShortcut(QKeySequence(QString::fromLatin1(info.shortcut.data())));
    a->setToolTip(clavo::qt::fromAnsi(ShortHint(info.hint)));
    a->setStatusTip(clavo::qt::fromAnsi(LongHint(info.hint)));
    a->setCheckable(info.checkable);
    a->setIcon(ActionIcon(info.name));
    // Every action with an update step starts disabled until it has run.
    if (info.rule != UpdateRule::None && info.rule != UpdateRule::Platform) a->setEnabled(false);
    const ActionId id = info.id;
    // The id is captured by value so each lambda runs its own row; the immediate UpdateActions
    // shows the command's effect on enabled states without waiting for the idle timer.
    connect(a, &QAction::triggered, this, [this, id] {
      RunReportingErrors(ui_, [this, id] { Run(id); });
      UpdateActions();
    });
    actions_[id] = a;
  }
  // Starting check states; UpdateActions later overwrites the grid checks from the active design
  // window's surface.
  Action(ActionId::ToolsSelect)->setChecked(true);
  Action(ActionId::ViewShowGrid)->setChecked(true);
  Action(ActionId::ViewSnapToGrid)->setChecked(true);
}

// Menu items: "-" adds a separator, ">name" opens a submenu, "<" goes back to the top menu,
// anything else names an action and is skipped when the table has none. For {"A", ">Sub", "B",
// "<", "C"}, B lands in Sub and A and C in the top menu.
void FrameActions::createMenus() {
  for (const MenuDef& def : DesignerMenus()) {
    QMenu* menu = frame_.menuBar()->addMenu(clavo::qt::fromAnsi(def.caption));
    menu->setProperty("helpContext", HelpContextOf(def.caption));
    QMenu* current = menu;
    for (std::string_view item : def.items) {
      if (item == "-") {
        current->addSeparator();
      } else if (item.front() == '>') {
        // Submenus are always added to the top menu, not to current, so nesting is one level deep.
        current = menu->addMenu(clavo::qt::fromAnsi(item.substr(1)));
      } else if (item == "<") {
        current = menu;
      } else if (const ActionInfo* info = FindAction(item)) {
        current->addAction(Action(info->id));
      }
    }
    if (def.caption == "&Window") listWindows(*menu);
  }
  // The break puts the tools bar on a row of its own below the main bar.
  addToolBar("atbMain", MainToolBar());
  frame_.addToolBarBreak();
  addToolBar("atbTools", ToolsToolBar());
}

void FrameActions::listWindows(QMenu& menu) {
  // On every opening, the first two items stay as the fixed ones and the rest are rebuilt, one per
  // child window in subWindowList order; with three windows the menu shows five entries.
  connect(&menu, &QMenu::aboutToShow, this, [this, menu = &menu] {
    const auto items = menu->actions();
    // addAction(text) made these actions children of the menu, so they are deleted here as well as
    // removed, and their connections go with them.
    for (int i = 2; i < items.size(); ++i) menu->removeAction(items[i]), delete items[i];
    QMdiArea& mdi = windows_.MdiArea();
    for (QMdiSubWindow* w : mdi.subWindowList()) {
      QAction* a = menu->addAction(w->windowTitle());
      connect(a, &QAction::triggered, this, [&mdi, w] { mdi.setActiveSubWindow(w); });
    }
  });
}

void FrameActions::addToolBar(const char* name, const std::vector<std::string_view>& items) {
  QToolBar* bar = frame_.addToolBar(name);
  bar->setObjectName(name);
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // A name with no row in the action table is skipped.
  for (std::string_view item : items) {
    if (item == "-")
      bar->addSeparator();
    else if (const ActionInfo* info = FindAction(item))
      bar->addAction(Action(info->id));
  }
}

ActionContext FrameActions::CurrentContext() const {
  ActionContext c;
  c.keyboardActive = windows_.GetActiveKeyboard() != nullptr;
  c.runtimeRunning = documents_.RuntimeRunning();
  DesignSurface* s = windows_.CommandSurface();
  c.surfaceActive = s != nullptr;
  c.keyboardWindow = windows_.ActiveKeyboardWindow() != nullptr;
  c.editFocused = DesignWindows::EditFocused();
  if (s) {
    const auto sel = s->Selection().Objects();
    c.selectionCount = int(sel.size());
    // Kind tests by dynamic_cast decide which selection-dependent commands apply to a single
    // selected object.
    c.singleSelectedIsSurface = sel.size() == 1 && dynamic_cast<TqnKBSurface*>(sel[0]);
    c.singleSelectedIsPageOrPageControl =
        sel.size() == 1 && (dynamic_cast<TqnKBPageControl*>(sel[0]) || dynamic_cast<TqnKBPage*>(sel[0]));
    c.canUndo = s->Undo().CanUndo();
    c.canRedo = s->Undo().CanRedo();
  }
  c.clipboardHasText = ui_.ClipboardHasText();
  c.childWindows = !windows_.MdiArea().subWindowList().isEmpty();
  return c;
}

void FrameActions::UpdateActions() {
  const ActionContext c = CurrentContext();
  for (const ActionInfo& info : DesignerActions()) Action(info.id)->setEnabled(ActionEnabled(info, c));
  // Undo and Redo name the step they would take back ("Undo Move").
  DesignSurface* target = windows_.CommandSurface();
  // With no command surface both names are empty.
  for (const auto& [id, name] : {std::pair{ActionId::EditUndo, target ? target->Undo().UndoName() : std::string()},
                                 std::pair{ActionId::EditRedo, target ? target->Undo().RedoName() : std::string()}})
    Action(id)->setText(QString::fromStdString(UndoCaption(ActionInfoOf(id).caption, name)));
  // The grid checks follow the active design window rather than the command surface; with none
  // active they keep their last state.
  DesignSurface* s = windows_.ActiveSurface();
  if (s && s->GetSurface()) {
    Action(ActionId::ViewShowGrid)->setChecked(s->GetSurface()->GetShowGrid());
    Action(ActionId::ViewSnapToGrid)->setChecked(s->GetSurface()->GetSnapToGrid());
  }
  if (KeyboardWindow* k = windows_.ActiveKeyboardWindow())
    Action(ActionId::ViewShowRegions)->setChecked(k->Document().ShowRegions());
}

void FrameActions::Run(ActionId id) {
  // A QPointer becomes null if the command deletes the window, which skips the repaint below.
  QPointer<KeyboardWindow> k = windows_.ActiveKeyboardWindow();
  const ActionInfo& info = ActionInfoOf(id);
  // Qt has already toggled a checkable action before triggered fires, so isChecked gives the new
  // state.
  info.run(targets_(windows_.CommandSurface(), k ? &k->Document() : nullptr), info, Action(id)->isChecked());
  // The active keyboard window follows what the command changed.
  if (k) {
    k->View().syncSize();
    k->View().update();
  }
}

bool FrameActions::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
      // Started only when not pending, so a burst of events gives one update per idle pass.
      if (!idle_.isActive()) idle_.start();
      break;
    case QEvent::StatusTip: status_->setText(static_cast<QStatusTipEvent*>(event)->tip()); break;
    default: break;
  }
  // The base result is returned, so no event is consumed here.
  return QObject::eventFilter(watched, event);
}

}  // namespace clavo::designer
