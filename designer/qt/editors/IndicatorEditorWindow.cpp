/*
 * Shows an IndicatorEditor's state list as an editable list widget and drives the editor from it.
 * Each line stores the address of its state copy in Qt::UserRole, and StateOf trusts that address
 * only while the editor still lists the copy. RefreshList rebuilds every line after additions,
 * while RefreshNames only retexts lines after inspector edits. Both block the list's signals, so
 * refilling never re-enters the rename or current-line handlers. SetKeyboard must follow
 * construction; it binds the editor and queues a close for when that keyboard is destroyed.
 */
#include "editors/IndicatorEditorWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"
#include "editors/EditorChrome.h"

namespace clavo::designer {

using namespace clavo::model;

IndicatorEditorWindow::IndicatorEditorWindow() {
  SetUpEditorWindow(*this, "frmIndEditor", "Indicator editor");
  resize(260, 300);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  auto* bar = new QHBoxLayout;
  auto button = [body](const char* text, const char* hint) {
    auto* b = new QToolButton(body);
    b->setText(text);
    b->setToolTip(hint);
    return b;
  };
  newStandard_ = button("Standard", "Create new standard indicator");
  new_ = button("New", "Create new custom indicator");
  delete_ = button("Delete", "Delete selected indicator");
  for (QToolButton* b : {newStandard_, new_, delete_}) bar->addWidget(b);
  bar->addStretch(1);
  column->addLayout(bar);
  list_ = new QListWidget(body);
  list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  column->addWidget(list_, 1);
  const EditorButtons buttons = AddEditorButtons(*this, body, column, [this] { editor_.Apply(); });
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  apply_ = buttons.apply;
  setWidget(body);

  standardMenu_ = new QMenu(this);
// CLAVO_STANDARD_IND_STATES expands this once per standard state. Each expansion adds a menu
// action whose trigger adds that state under its number and name, then rebuilds the list.
#define CLAVO_STANDARD_ITEM(no, name)                                              \
  connect(standardMenu_->addAction(name), &QAction::triggered, this, [this] { \
    editor_.AddIndState(no, name);                                                 \
    RefreshList();                                                                 \
  });
  CLAVO_STANDARD_IND_STATES(CLAVO_STANDARD_ITEM)
#undef CLAVO_STANDARD_ITEM
  connect(newStandard_, &QToolButton::clicked, this, [this] {
    // The menu is trimmed before every popup, so it matches what the editor offers at that moment.
    // It opens just below the button's lower left corner.
    PrepareStandardMenu();
    standardMenu_->popup(newStandard_->mapToGlobal(QPoint(0, newStandard_->height())));
  });
  connect(new_, &QToolButton::clicked, this, [this] {
    editor_.AddIndState(-99, "IndState");
    RefreshList();
  });
  connect(delete_, &QToolButton::clicked, this, &IndicatorEditorWindow::deleteSelected);
  // A line's text renames its copy.
  connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (TqnKBIndState* state = StateOf(item)) {
      // The typed text goes through the ANSI conversion into the copy and is read back. If the
      // stored name differs from what was typed, the line shows the stored one. That setText emits
      // itemChanged again, but this time the texts match, so it stops there.
      state->SetName(clavo::qt::toAnsi(item->text()));
      const QString shown = clavo::qt::fromAnsi(state->Name());
      if (item->text() != shown) item->setText(shown);
      editor_.RefreshInspector();
    }
  });
  // The current line's copy is the inspector's; its edits there show here.
  connect(list_, &QListWidget::currentItemChanged, this, [this] { ShowInInspector(); });
  // Inspector edits come back as a retext only, without a rebuild, so the current line and the
  // inspector's copy stay as they are.
  editor_.onStatesEdited = [this] { RefreshNames(); };
  list_->installEventFilter(this);
}

void IndicatorEditorWindow::ShowInInspector() { editor_.ShowInInspector(StateOf(list_->currentItem())); }

void IndicatorEditorWindow::RefreshNames() {
  const QSignalBlocker block(list_);
  for (int i = 0; i < list_->count(); ++i)
    if (TqnKBIndState* state = StateOf(list_->item(i))) list_->item(i)->setText(clavo::qt::fromAnsi(state->Name()));
}

// The watch is detached first, so a keyboard destroyed later cannot call back into a window being
// destroyed.
IndicatorEditorWindow::~IndicatorEditorWindow() { watch_.Watch(nullptr, {}); }

void IndicatorEditorWindow::SetKeyboard(TqnKBKeyboard* keyboard) {
  editor_.SetKeyboard(keyboard);
  // The close is queued rather than called inside the destruction callback, so it happens on a
  // later turn of the event loop, after the callback has returned.
  watch_.Watch(keyboard, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
  RefreshList();
}

TqnKBIndState* IndicatorEditorWindow::StateOf(const QListWidgetItem* item) const {
  if (!item) return nullptr;
  // The address is read back from the item's data. It is only returned once IndexOf finds it among
  // the editor's current copies; otherwise the result is null.
  auto* state = reinterpret_cast<TqnKBIndState*>(item->data(Qt::UserRole).value<quintptr>());
  // Only copies still listed count.
  return editor_.States().IndexOf(state) >= 0 ? state : nullptr;
}

void IndicatorEditorWindow::RefreshList() {
  const QSignalBlocker block(list_);
  list_->clear();
  TqnKBIndStateList& states = editor_.States();
  for (int i = 0; i < states.Count(); ++i) {
    // Each line keeps its copy's address as a quintptr for StateOf. The editable flag works with
    // the double-click and edit-key triggers set in the constructor.
    auto* item = new QListWidgetItem(clavo::qt::fromAnsi(states.Items(i)->Name()), list_);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(states.Items(i))));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
}

void IndicatorEditorWindow::PrepareStandardMenu() {
  // An action stays visible only when its text equals one of the offered names. With nothing
  // offered, every action is hidden.
  const auto offered = editor_.OfferedStandardStates();
  for (QAction* a : standardMenu_->actions()) {
    bool show = false;
    for (const auto& [no, name] : offered) show = show || a->text() == QString::fromStdString(name);
    a->setVisible(show);
  }
}

void IndicatorEditorWindow::deleteSelected() {
  QListWidgetItem* item = list_->currentItem();
  TqnKBIndState* state = StateOf(item);
  if (!state) return;
  {
    // No other line becomes current: the inspector is left empty.
    const QSignalBlocker block(list_);
    // The item goes first, under the blocker, so currentItemChanged cannot move the inspector to a
    // neighbouring line while the editor is still dropping the copy.
    delete item;
    list_->setCurrentItem(nullptr);
  }
  editor_.DeleteState(state);
}

bool IndicatorEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Insert acts like the New button and Delete like the delete action. Both keys are consumed,
    // so the list never handles them itself.
    if (key == Qt::Key_Insert) {
      new_->click();
      return true;
    }
    if (key == Qt::Key_Delete) {
      deleteSelected();
      return true;
    }
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void IndicatorEditorWindow::closeEvent(QCloseEvent* e) {
  // The watch is detached first, so a keyboard destroyed after closing queues nothing here. The
  // inspector is then released, and the editor forgets the keyboard.
  watch_.Watch(nullptr, {});
  editor_.LeaveInspector();
  editor_.SetKeyboard(nullptr);
  QMdiSubWindow::closeEvent(e);
}

}  // namespace clavo::designer
