/*
 * Builds the keystroke editor's widgets around a KeystrokeEditor and feeds keystrokes into it in
 * three ways: drags from the key name list, right-button drags of the code field's text, and
 * recording from the physical keyboard. Every drop on the tree reaches drop() through
 * KeystrokeTreeView::dropped. drop() asks the editor for the new or moved node and rebuilds the
 * whole tree with Refresh, selecting that node. Recording installs the window as an
 * application-wide event filter, so key events reach eventFilter before any widget or shortcut.
 * Capturing a code uses a filter on the code field only.
 */
#include "editors/KeystrokeEditorWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "clavo/designer/editors/KeyNames.h"
#include "clavo/platform/Error.h"
#include "clavo/x11/VirtualKeySyms.h"
#include "clavo/x11/XkbKeyName.h"
#include "editors/EditorChrome.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A hint "short|long": the short part shows at the control, the long one
// in the status bar.
void setHint(QWidget* w, const char* hint) {
  const QString text = QString::fromLatin1(hint);
  // A hint without a bar gives its whole text to both tips; "a|b" gives the tooltip "a" and the
  // status tip "b".
  const int bar = text.indexOf('|');
  w->setToolTip(bar < 0 ? text : text.left(bar));
  w->setStatusTip(bar < 0 ? text : text.mid(bar + 1));
}

// The virtual key of a physical key event; found false for keys the table
// does not know. A punctuation key is told by its place, as Tapdeck sends
// it, where the X server can name the key.
x11::VirtualKeyOfKeysym virtualKeyOf(const QKeyEvent* e) {
  // Without the X11 interface, the place stays empty and virtualKeyOfKey gets only the native
  // virtual key.
  auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  const std::string place = native ? x11::xkbKeyNameOf(native->display(), e->nativeScanCode()) : std::string();
  return x11::virtualKeyOfKey(place, e->nativeVirtualKey());
}

}  // namespace

QMimeData* KeyNameList::mimeData(const QList<QListWidgetItem*>& items) const {
  auto* data = new QMimeData;
  // Only the first item's name is carried. With no items, the data holds no key name format at
  // all.
  if (!items.isEmpty()) data->setData(kKeyNameMime, items.first()->text().toLatin1());
  return data;
}

void KeyCodeEdit::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::RightButton) {
    QLineEdit::mousePressEvent(e);
    return;
  }
  // The press is kept for a possible drag and is not passed to QLineEdit, so the right button
  // neither moves the cursor nor selects text.
  rightDownAt_ = e->position().toPoint();
  e->accept();
}

void KeyCodeEdit::mouseReleaseEvent(QMouseEvent* e) {
  // A release without a drag just forgets the point.
  if (e->button() == Qt::RightButton) rightDownAt_.reset();
  else QLineEdit::mouseReleaseEvent(e);
}

void KeyCodeEdit::contextMenuEvent(QContextMenuEvent* e) {
  // The right button is the drag's; the menu stays for the keyboard.
  if (e->reason() == QContextMenuEvent::Mouse) e->accept();
  else QLineEdit::contextMenuEvent(e);
}

void KeyCodeEdit::mouseMoveEvent(QMouseEvent* e) {
  if (!rightDownAt_ || !(e->buttons() & Qt::RightButton)) {
    QLineEdit::mouseMoveEvent(e);
    return;
  }
  // Moves shorter than the platform's drag distance do nothing. The first longer move clears the
  // point, so one press starts at most one drag.
  if ((e->position().toPoint() - *rightDownAt_).manhattanLength() < QApplication::startDragDistance()) return;
  rightDownAt_.reset();
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  // The field's text goes as Latin-1. An empty field gives empty data, which acceptable() refuses
  // at the tree.
  data->setData(kKeyCodeMime, text().toLatin1());
  drag->setMimeData(data);
  drag->exec(Qt::CopyAction);
}

KeystrokeTreeView::KeystrokeTreeView(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(false);
  setIndentation(19);
  setItemsExpandable(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  // Items drag out in kKeyNodeMime, and dropEvent only emits dropped without calling the base
  // class, so all changes to the tree go through the editor.
  setDragDropMode(QAbstractItemView::DragDrop);
}

TqnKBKeyNode* KeystrokeTreeView::NodeOf(const QTreeWidgetItem* item) {
  // Reads back the address that Refresh stored; a null item gives null.
  return item ? reinterpret_cast<TqnKBKeyNode*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

QMimeData* KeystrokeTreeView::mimeData(const QList<QTreeWidgetItem*>&) const {
  auto* data = new QMimeData;
  // The dragged item is not carried in the data; drop() takes it from the tree's current item
  // instead.
  data->setData(kKeyNodeMime, {});
  return data;
}

namespace {
bool acceptable(const QMimeData* data) {
  // Names and tree items are always acceptable, but a code drag counts only if it carries text.
  return data->hasFormat(kKeyNameMime) || data->hasFormat(kKeyNodeMime) ||
         (data->hasFormat(kKeyCodeMime) && !data->data(kKeyCodeMime).isEmpty());
}
}  // namespace

void KeystrokeTreeView::dragEnterEvent(QDragEnterEvent* e) {
  if (acceptable(e->mimeData())) e->acceptProposedAction();
  else e->ignore();
}

void KeystrokeTreeView::dragMoveEvent(QDragMoveEvent* e) {
  // A move over empty space is refused, because every drop needs a target item.
  if (acceptable(e->mimeData()) && itemAt(e->position().toPoint())) e->acceptProposedAction();
  else e->ignore();
}

void KeystrokeTreeView::dropEvent(QDropEvent* e) {
  QTreeWidgetItem* target = itemAt(e->position().toPoint());
  if (!target || !acceptable(e->mimeData())) {
    e->ignore();
    return;
  }
  // The drop is always reported as a copy, so the dragging tree does not remove its own item when
  // the drag returns.
  e->setDropAction(Qt::CopyAction);
  e->accept();
  emit dropped(target, e->mimeData());
}

KeystrokeEditorWindow::KeystrokeEditorWindow() {
  SetUpEditorWindow(*this, "frmKeystrokes", "Keystrokes editor");
  setProperty("helpContext", 22000);
  resize(420, 360);
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);

  auto* bar = new QHBoxLayout;
  auto button = [body](const char* text, const char* hint, bool checkable) {
    auto* b = new QToolButton(body);
    b->setText(text);
    b->setCheckable(checkable);
    setHint(b, hint);
    return b;
  };
  record_ = button("Record", "Record keystrokes|Start recording keystrokes from the physical keyboard", false);
  stop_ = button("Stop", "Stop recording|Stop recording keystrokes", false);
  stop_->setEnabled(false);
  modes_[0] = button("Last child",
                     "Insert as last child|Dropped keystrokes are inserted as the last child of the node you drop "
                     "them on",
                     true);
  modes_[1] = button("First child",
                     "Insert as first child|Dropped keystrokes are inserted as the first child of the node you drop "
                     "them on",
                     true);
  modes_[2] = button("Next sibling",
                     "Insert as next sibling|Dropped keystrokes are inserted as the next sibling of the node you "
                     "drop them on",
                     true);
  auto* group = new QButtonGroup(this);
  // The button ids 0 to 2 go straight to InsertMode in the idClicked handler, so their order must
  // follow that enum's.
  for (int i = 0; i < 3; ++i) group->addButton(modes_[i], i);
  modes_[0]->setChecked(true);
  for (QToolButton* b : {record_, stop_, modes_[0], modes_[1], modes_[2]}) bar->addWidget(b);
  // The counter gives record 22020, stop 22030, and the three modes 22040, 22050 and 22060.
  for (int i = 0; QToolButton* b : {record_, stop_, modes_[0], modes_[1], modes_[2]})
    b->setProperty("helpContext", 22020 + 10 * i++);
  bar->addStretch(1);
  column->addLayout(bar);

  auto* split = new QSplitter(Qt::Horizontal, body);
  auto* left = new QWidget(split);
  left->setMinimumWidth(110);
  auto* leftColumn = new QVBoxLayout(left);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  keyList_ = new KeyNameList(left);
  keyList_->setSortingEnabled(true);
  keyList_->setDragEnabled(true);
  keyList_->setDragDropMode(QAbstractItemView::DragOnly);
  leftColumn->addWidget(keyList_, 1);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(new QLabel("Code:", left));
  left->setProperty("helpContext", 38000);
  code_ = new KeyCodeEdit(left);
  code_->setProperty("helpContext", 38010);
  codeRow->addWidget(code_, 1);
  capture_ = new QToolButton(left);
  capture_->setText("Get");
  capture_->setCheckable(true);
  codeRow->addWidget(capture_);
  leftColumn->addLayout(codeRow);
  tree_ = new KeystrokeTreeView(split);
  tree_->setProperty("helpContext", 34000);
  tree_->setMinimumSize(100, 100);
  split->addWidget(left);
  split->addWidget(tree_);
  column->addWidget(split, 1);

  const EditorButtons buttons = AddEditorButtons(*this, body, column, [this] { editor_.Apply(); });
  ok_ = buttons.ok;
  cancel_ = buttons.cancel;
  apply_ = buttons.apply;
  setWidget(body);

  // Sorting was turned on before the names are added, so the list shows them sorted.
  for (const KeyNameRow& row : KeyNameTable()) keyList_->addItem(qs(row.name));

  connect(group, &QButtonGroup::idClicked, this, [this](int id) { editor_.SetInsertMode(InsertMode(id)); });
  connect(record_, &QToolButton::clicked, this, [this] { SetRecording(true); });
  connect(stop_, &QToolButton::clicked, this, [this] { SetRecording(false); });
  connect(capture_, &QToolButton::clicked, this, [this](bool on) { SetCapturing(on); });
  connect(tree_, &KeystrokeTreeView::dropped, this, &KeystrokeEditorWindow::drop);
  // Items cannot be collapsed.
  connect(tree_, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) { item->setExpanded(true); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    TqnKBKeyNode* node = KeystrokeTreeView::NodeOf(item);
    if (!node) return;
    // A double click flips the node through the editor and retexts only that item, without a
    // rebuild.
    editor_.ToggleExtended(node);
    item->setText(0, qs(KeystrokeEditor::NodeText(*node)));
  });
  tree_->installEventFilter(this);
  code_->installEventFilter(this);
  Refresh();
}

KeystrokeEditorWindow::~KeystrokeEditorWindow() {
  // The application filter may still be installed if the window goes while recording.
  qApp->removeEventFilter(this);
  watch_.Watch(nullptr, {});
}

void KeystrokeEditorWindow::SetKey(TqnKBKey* key) {
  editor_.SetKey(key);
  // The close is queued so it runs after the key's destruction callback returns, on a later turn
  // of the event loop.
  watch_.Watch(key, [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
  Refresh();
}

QTreeWidgetItem* KeystrokeEditorWindow::ItemOf(const TqnKBKeyNode* node) const {
  // Walks every item in order and returns null if no item shows the node.
  for (QTreeWidgetItemIterator it(tree_); *it; ++it)
    if (KeystrokeTreeView::NodeOf(*it) == node) return *it;
  return nullptr;
}

void KeystrokeEditorWindow::Refresh(const TqnKBKeyNode* select) {
  tree_->clear();
  std::vector<QTreeWidgetItem*> parents;
  for (const KeystrokeRow& row : editor_.Rows()) {
    // Rows come in tree order with depths, and parents[d] holds the latest item at depth d. For
    // depths 0,1,1,2 the stack goes [a], [a,b], [a,c], [a,c,d], so the last row hangs under c.
    // Each row's depth can be at most one more than the row before it.
    QTreeWidgetItem* item = row.depth == 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents[size_t(row.depth - 1)]);
    item->setText(0, qs(row.text));
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(row.node)));
    parents.resize(size_t(row.depth));
    parents.push_back(item);
  }
  // Everything is expanded, and the itemCollapsed handler keeps it that way.
  tree_->expandAll();
  if (QTreeWidgetItem* item = select ? ItemOf(select) : nullptr) {
    tree_->setCurrentItem(item);
    tree_->scrollToItem(item);
  }
}

void KeystrokeEditorWindow::drop(QTreeWidgetItem* target, const QMimeData* data) {
  TqnKBKeyNode* at = KeystrokeTreeView::NodeOf(target);
  TqnKBKeyNode* made = nullptr;
  try {
    if (data->hasFormat(kKeyNodeMime)) {
      // A tree item drag moves the current item; dropping an item on itself does nothing.
      QTreeWidgetItem* moving = tree_->currentItem();
      TqnKBKeyNode* node = KeystrokeTreeView::NodeOf(moving);
      if (!node || moving == target) return;
      made = editor_.MoveNode(node, at);
    } else {
      std::string name;
      if (data->hasFormat(kKeyNameMime)) name = data->data(kKeyNameMime).toStdString();
      else name = KeyName(ParseCodeText(data->data(kKeyCodeMime).toStdString()));
      if (name.empty()) return;
      made = editor_.AddKeyByName(at, name);
    }
  } catch (const Exception&) {
    // The tree refused the drop: nothing is dropped.
    made = nullptr;
  }
  // If the editor throws, the tree is still rebuilt, with no item selected.
  Refresh(made);
}

void KeystrokeEditorWindow::enableControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{keyList_, code_, capture_, tree_, ok_, cancel_, apply_,
                                                    modes_[0], modes_[1], modes_[2]})
    w->setEnabled(enabled);
  record_->setEnabled(enabled);
  // Stop is always the opposite of the other controls: it is enabled only while recording.
  stop_->setEnabled(!enabled);
}

void KeystrokeEditorWindow::SetRecording(bool recording) {
  if (recording == editor_.Recording()) return;
  editor_.SetRecording(recording);
  if (recording) {
    modes_[0]->setChecked(true);
    Refresh();
    // The window sees the keys before its controls and before the
    // program's shortcuts.
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
  enableControls(!recording);
  // With its controls disabled, the window itself keeps the focus, so that
  // the keys still come here and not to another window.
  if (recording) setFocus(Qt::OtherFocusReason);
}

void KeystrokeEditorWindow::SetCapturing(bool capturing) {
  // The same state twice does nothing. Otherwise the button follows the state, since the call may
  // come from code as well as from the button itself, and the focus goes to the field whose filter
  // takes the keys.
  if (capturing == capturing_) return;
  capturing_ = capturing;
  capture_->setChecked(capturing);
  code_->setFocus();
}

bool KeystrokeEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool keyEvent = type == QEvent::KeyPress || type == QEvent::KeyRelease;
  if (editor_.Recording()) {
    auto* w = qobject_cast<QWidget*>(watched);
    // Only events for this window or its descendants count; keys aimed at other windows pass
    // through.
    const bool here = w && (w == this || isAncestorOf(w));
    // A key that some shortcut of the program (File > New, the menus' Alt
    // letters, F1) would take is claimed for the key press that follows.
    if (type == QEvent::ShortcutOverride && here) {
      event->accept();
      return true;
    }
    // Every key event here is consumed, known or not, so no control or shortcut acts while
    // recording.
    if (keyEvent && here) {
      auto* e = static_cast<QKeyEvent*>(event);
      const x11::VirtualKeyOfKeysym vk = virtualKeyOf(e);
      if (vk.found) {
        if (type == QEvent::KeyPress) {
          if (TqnKBKeyNode* node = editor_.KeyPressed(vk.virtualKey, vk.extended)) Refresh(node);
        } else if (!e->isAutoRepeat()) {
          if (TqnKBKeyNode* node = editor_.KeyReleased(vk.virtualKey)) Refresh(node);
        }
      }
      return true;
    }
    // While recording, other events go on unchanged.
    return false;
  }
  if (watched == code_ && capturing_ && keyEvent) {
    auto* e = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
      const x11::VirtualKeyOfKeysym vk = virtualKeyOf(e);
      if (vk.found) {
        // The code is written as "$" and at least two hex digits; virtual key 65 gives "$41".
        char text[8];
        std::snprintf(text, sizeof text, "$%02X", unsigned(vk.virtualKey));
        code_->setText(text);
        SetCapturing(false);
      }
    }
    // While capturing, the field takes no typing: every key event is consumed, and capture ends
    // only on the release of a key the table knows.
    return true;
  }
  // Delete acts on release and only in the tree. It removes the current node and rebuilds the
  // tree.
  if (watched == tree_ && type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    if (TqnKBKeyNode* node = KeystrokeTreeView::NodeOf(tree_->currentItem())) {
      editor_.DeleteNode(node);
      Refresh();
    }
    return true;
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

}  // namespace clavo::designer
