// The inspector grid widget: the rows model, the value-cell editors, the
// name column's indent and expand boxes, and the hint window.
#include "clavo/designlib/qt/QtPropertyEditor.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designlib::qt {

namespace {

// The side, in pixels, of the square expand box drawn in the name column.
constexpr int kBoxSize = 9;

}  // namespace

// The grid's rows as a two-column table.
class PropertyRowsModel : public QAbstractTableModel {
 public:
  PropertyRowsModel(TqnPropertyEditor& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

  // The table is flat, so any valid parent has no rows. rowCount() reads the grid live; shownRows_
  // records what the view was last told.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_.RowCount(); }
  int columnCount(const QModelIndex& = {}) const override { return 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    // A row past the grid's count can be asked for between the grid shrinking and the model reset;
    // it returns nothing.
    if (!index.isValid() || index.row() >= grid_.RowCount()) return {};
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && index.column() == 0)
      return clavo::qt::fromAnsi(grid_.Key(index.row()));
    if (role == Qt::DisplayRole || role == Qt::EditRole) return clavo::qt::fromAnsi(grid_.Value(index.row()));
    // The full name of a row; values too wide show in the hint window.
    if (role == Qt::ToolTipRole && index.column() == 0) return clavo::qt::fromAnsi(grid_.Key(index.row()));
    return {};
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1 && index.row() < grid_.RowCount()) {
      const TItemProp& props = grid_.ItemProps(index.row());
      // A read-only value with a "..." button is still editable, so it gets the editor that
      // carries the button.
      if (!props.ReadOnly || props.EditStyle == TEditStyle::esEllipsis) f |= Qt::ItemIsEditable;
    }
    return f;
  }
  // Enter (or leaving the cell) commits what the user typed.
  bool setData(const QModelIndex& index, const QVariant&, int role) override {
    // The value passed in is ignored. The grid already holds the typed text through EditText(), so
    // this call only makes the row current and commits with PressEnter().
    if (role != Qt::EditRole || index.column() != 1) return false;
    grid_.SetCurrent(index.row(), 1);
    // A text the user has not changed is not written (the grid knows).
    committing_ = true;
    grid_.PressEnter();
    committing_ = false;
    return true;
  }

  // The rows changed: texts only, or the row list itself.
  std::function<void()> onRowListChanged;
  // If the row count is unchanged, one dataChanged over the whole table updates the texts and
  // keeps the editors and the selection. A different count resets the model: for example, 5 rows
  // shown and an expand that adds 3 gives 8, which is not 5, so the model resets.
  void rowsChanged() {
    if (shownRows_ == grid_.RowCount()) {
      if (shownRows_ > 0) emit dataChanged(index(0, 0), index(shownRows_ - 1, 1));
      return;
    }
    if (committing_) {
      // Not while the view hands over the editor's data: after it.
      QTimer::singleShot(0, this, [this] { rowsChanged(); });
      return;
    }
    // After the reset, the callback refits the name column to the new rows.
    beginResetModel();
    shownRows_ = grid_.RowCount();
    endResetModel();
    if (onRowListChanged) onRowListChanged();
  }

 private:
  TqnPropertyEditor& grid_;
  int shownRows_ = 0;
  bool committing_ = false;
};

// The value cell's in-place editors and the name column's drawing.
class PropertyRowDelegate : public QStyledItemDelegate {
 public:
  PropertyRowDelegate(TqnPropertyEditor& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    int row = index.row();
    // Only the value column gets an editor, and creating one makes that row the grid's current
    // value cell.
    if (index.column() != 1 || row >= grid_.RowCount()) return nullptr;
    const TItemProp& props = grid_.ItemProps(row);
    grid_.SetCurrent(row, 1);
    // Every edit is forwarded to the grid at once. The row is made current again first, because
    // another row may have become current since the editor was created.
    auto typed = [this, row](const QString& text) {
      grid_.SetCurrent(row, 1);
      grid_.EditText(clavo::qt::toAnsi(text));
    };
    // An editable combo is used only for a typeable pick list. NoInsert keeps the list fixed, and
    // both picking an entry and typing reach the grid.
    if (props.EditStyle == TEditStyle::esPickList && !props.ReadOnly) {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      for (const AnsiString& v : props.PickList) combo->addItem(clavo::qt::fromAnsi(v));
      connect(combo, &QComboBox::textActivated, combo, typed);
      connect(combo->lineEdit(), &QLineEdit::textEdited, combo, typed);
      return combo;
    }
    // The line edit starts without a parent. It gets one either directly below or through the
    // layout that places it in the button box.
    auto* edit = new QLineEdit;
    edit->setFrame(false);
    // A read-only edit still shows the value but accepts no typing.
    edit->setReadOnly(props.ReadOnly);
    connect(edit, &QLineEdit::textEdited, edit, typed);
    if (props.EditStyle != TEditStyle::esEllipsis) {
      edit->setParent(parent);
      return edit;
    }
    auto* box = new QWidget(parent);
    // Nothing to type: the grid keeps the keys, which open the dialog.
    if (props.ReadOnly) {
      edit->setFocusPolicy(Qt::NoFocus);
      box->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The edit and the "..." button sit flush, with no margins or spacing, so together they fill
    // the cell.
    layout->setSpacing(0);
    layout->addWidget(edit);
    auto* button = new QToolButton(box);
    button->setText("...");
    button->setObjectName("ellipsis");
    layout->addWidget(button);
    // A typeable edit receives focus in place of the box, so keys go straight into the text.
    if (!props.ReadOnly) box->setFocusProxy(edit);
    // The button makes its row current and asks the grid to run the dialog.
    connect(button, &QToolButton::clicked, box, [this, row] {
      grid_.SetCurrent(row, 1);
      grid_.EditButtonClick();
    });
    return box;
  }

  // A combo gets the edit text directly. The button box is searched for its child line edit, and a
  // bare line edit is used as it is. The text is selected so that typing replaces it.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setEditText(text);
      combo->lineEdit()->selectAll();
    } else if (auto* edit = editor->findChild<QLineEdit*>(); edit || (edit = qobject_cast<QLineEdit*>(editor))) {
      edit->setText(text);
      edit->selectAll();
    }
  }

  // No value is passed on, because the grid already holds the typed text; setData() only commits
  // it.
  void setModelData(QWidget*, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, {}, Qt::EditRole);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only name cells whose row has an editor are drawn here; every other cell is drawn by the
    // default delegate.
    TqnEditor* e = index.column() == 0 ? grid_.RowEditor(index.row()) : nullptr;
    if (!e) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The style draws the background and selection with the text blanked. The name is then drawn
    // at its level's indent, 2 pixels down, matching the extra height sizeHint() asks for.
    opt.text.clear();
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect r = option.rect;
    const int level = e->Level();
    painter->save();
    painter->setClipRect(r);
    painter->setPen(opt.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                            : QPalette::Text));
    QRect textRect(r.left() + nameIndent(level), r.top() + 2, r.width(), r.height() - 2);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    // Rows with sub-properties get a box. The horizontal stroke is always drawn; the vertical one
    // is added only while the row is collapsed, turning the minus into a plus.
    if (e->GetAttributes() & paSubProperties) {
      QRect box = boxRect(r, level);
      painter->setPen(opt.palette.color(QPalette::WindowText));
      painter->fillRect(box, opt.palette.color(QPalette::Base));
      painter->drawRect(box.adjusted(0, 0, -1, -1));
      const int x = box.left(), y = box.top();
      painter->drawLine(x + 2, y + 4, x + 6, y + 4);
      if (!grid_.IsExpanded(index.row())) painter->drawLine(x + 4, y + 2, x + 4, y + 6);
    }
    painter->restore();
  }

  // Room for the name's descenders below its top offset.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The row is never lower than the font height plus 4 pixels, leaving room for the 2-pixel text
    // offset.
    return {size.width(), std::max(size.height(), option.fontMetrics.height() + 4)};
  }

  // Where a name starts in its cell: after the expand box's column.
  static int nameIndent(int level) { return (level + 1) * TqnPropertyEditor::kLevelIndent + 4; }

  // Box x comes from the grid's indent for the level. The box is centred vertically: a cell 20
  // pixels high gives top + (20 - 9) / 2, which is top + 5.
  static QRect boxRect(const QRect& cell, int level) {
    return QRect(TqnPropertyEditor::GetIndent(cell.left(), level), cell.top() + (cell.height() - kBoxSize) / 2,
                 kBoxSize, kBoxSize);
  }

 private:
  TqnPropertyEditor& grid_;
};

QtPropertyEditor::QtPropertyEditor(QWidget* parent) : QWidget(parent) {
  model_ = new PropertyRowsModel(grid_, this);
  delegate_ = new PropertyRowDelegate(grid_, this);
  view_ = new QTreeView(this);
  view_->setModel(model_);
  view_->setItemDelegate(delegate_);
  // Tree decorations and Qt's own indentation are switched off; levels and expand boxes are drawn
  // by the delegate and handled by the event filter.
  view_->setRootIsDecorated(false);
  view_->setItemsExpandable(false);
  view_->setIndentation(0);
  view_->setUniformRowHeights(true);
  view_->setAllColumnsShowFocus(true);
  view_->header()->hide();
  view_->header()->setStretchLastSection(true);
  // The name column starts 120 pixels wide, and the value column takes the remaining width.
  view_->header()->resizeSection(0, 120);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  // Mouse tracking delivers MouseMove events with no button held, which the hint window needs.
  view_->setMouseTracking(true);
  view_->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  // The hint is a tooltip-style top-level label with the tooltip colours. It uses the view's font,
  // so the text measured in updateHint() is the text it shows.
  hint_ = new QLabel(this, Qt::ToolTip);
  hint_->setAutoFillBackground(true);
  QPalette pal = hint_->palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::ToolTipBase));
  pal.setColor(QPalette::WindowText, pal.color(QPalette::ToolTipText));
  hint_->setPalette(pal);
  hint_->setFont(view_->font());
  hint_->hide();

  // Grid changes go to the model, and a changed row list refits the name column with the last
  // minimum width given.
  grid_.OnRowsChanged = [this] { model_->rowsChanged(); };
  model_->onRowListChanged = [this] { fitNameColumn(leastNameWidth_); };
  // An object destroyed while shown: the rows are rebuilt once the
  // destruction is over.
  grid_.DeferRefresh = [this](std::function<void()> refresh) {
    // The refresh runs on a later turn of the event loop, never inside the caller's stack.
    QTimer::singleShot(0, this, [refresh = std::move(refresh)] { refresh(); });
  };
  connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { currentRowChanged(current); });
  // The view itself is filtered too, for the keys that open editors; the viewport filter handles
  // the mouse.
  view_->installEventFilter(this);
  // Escape drops what was typed: the row shows its value again.
  connect(delegate_, &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
            // Only a revert, as Escape gives, cancels. The grid drops the typed text, and the
            // persistent editor, which stays open, is refilled with the row's value.
            if (hint != QAbstractItemDelegate::RevertModelCache) return;
            grid_.CancelEdit();
            if (editor && persistent_.isValid() && view_->indexWidget(persistent_) == editor)
              delegate_->setEditorData(editor, persistent_);
          });
}

void QtPropertyEditor::currentRowChanged(const QModelIndex& current) {
  if (!current.isValid()) return;
  // The keys act on the value: the current cell is the row's value cell,
  // where F2 and typing open its editor.
  if (current.column() == 0 && model_->flags(current.siblingAtColumn(1)) & Qt::ItemIsEditable) {
    view_->selectionModel()->setCurrentIndex(current.siblingAtColumn(1), QItemSelectionModel::NoUpdate);
    return;
  }
  // A row whose value is not editable keeps column 0 current in the grid as well.
  grid_.SetCurrent(current.row(), current.column() == 0 ? 0 : 1);
  // A row whose value has a dialog shows its "..." button while current.
  if (persistent_.isValid()) view_->closePersistentEditor(persistent_);
  persistent_ = QPersistentModelIndex();
  if (current.column() == 1 && grid_.ItemProps(current.row()).EditStyle == TEditStyle::esEllipsis) {
    persistent_ = current;
    view_->openPersistentEditor(current);
  }
}

namespace {
// A value that can be set only through its dialog: read-only, yet with a "..." button.
bool dialogOnly(const TItemProp& props) { return props.ReadOnly && props.EditStyle == TEditStyle::esEllipsis; }
}  // namespace

bool QtPropertyEditor::currentIsDialogOnly() const {
  const QModelIndex current = view_->currentIndex();
  // The row must still exist in the grid, because the view's current index can outlive a shrink of
  // the rows.
  return current.isValid() && current.row() < grid_.RowCount() && dialogOnly(grid_.ItemProps(current.row()));
}

bool QtPropertyEditor::openCurrentValue() {
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid() || current.row() >= grid_.RowCount()) return false;
  // The result is the same whichever column is current, since the value cell's properties decide.
  const QModelIndex value = current.siblingAtColumn(1);
  const TItemProp& props = grid_.ItemProps(value.row());
  if (dialogOnly(props)) {
    // Nothing to type: the dialog is the editor.
    grid_.SetCurrent(value.row(), 1);
    grid_.EditButtonClick();
    return true;
  }
  // Returning false lets the key reach the view's own handling.
  if (!(model_->flags(value) & Qt::ItemIsEditable)) return false;
  view_->edit(value);
  return true;
}

int QtPropertyEditor::nameWidth(const QString& name, int level) const {
  // The width is the level's indent, plus the text's advance, plus 6 pixels of padding.
  return PropertyRowDelegate::nameIndent(level) + view_->fontMetrics().horizontalAdvance(name) + 6;
}

void QtPropertyEditor::fitNameColumn(int least) {
  // The minimum is remembered so later refits, after the row list changes, keep it.
  leastNameWidth_ = least;
  int width = least;
  for (int row = 0; row < grid_.RowCount(); ++row) {
    const TqnEditor* e = grid_.RowEditor(row);
    width = std::max(width, nameWidth(clavo::qt::fromAnsi(grid_.Key(row)), e ? e->Level() : 0));
  }
  // A width of 0, from no rows and no minimum, leaves the column at its current width.
  if (width > 0) view_->header()->resizeSection(0, width);
}

QtPropertyEditor::~QtPropertyEditor() {
  // The callbacks are cleared before the member grid is torn down after this body, so it cannot
  // reach the model or queue refreshes on this widget.
  grid_.OnRowsChanged = nullptr;
  grid_.DeferRefresh = nullptr;
}

bool QtPropertyEditor::eventFilter(QObject* watched, QEvent* event) {
  // F2, Enter and Return on the grid itself open the current row's editor.
  // So does typing on a row whose value only its dialog sets.
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    // Typing means printable text with neither Ctrl nor Alt held.
    const bool typed = !ke->text().isEmpty() && ke->text().at(0).isPrint() &&
                       !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The key is consumed only if an editor or dialog actually opened; otherwise it passes on to
    // the view.
    if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter || (typed && currentIsDialogOnly())) &&
        openCurrentValue())
      return true;
  }
  if (watched == view_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        QModelIndex index = view_->indexAt(me->position().toPoint());
        if (index.isValid() && index.column() == 0) {
          TqnEditor* e = grid_.RowEditor(index.row());
          // A click inside a row's expand box makes the row current, toggles it in the grid and is
          // consumed, so the view never treats it as a click on the cell.
          if (e && PropertyRowDelegate::boxRect(view_->visualRect(index), e->Level()).contains(me->position().toPoint())) {
            view_->setCurrentIndex(index);
            grid_.ToggleExpand(index.row());
            return true;
          }
        }
        break;
      }
      case QEvent::MouseMove:
        updateHint(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
      case QEvent::Leave:
        hint_->hide();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void QtPropertyEditor::updateHint(const QPoint& pos) {
  QModelIndex index = view_->indexAt(pos);
  if (!index.isValid()) {
    hint_->hide();
    return;
  }
  QRect cell = view_->visualRect(index);
  QString text = index.data().toString();
  int width = view_->fontMetrics().horizontalAdvance(text);
  bool editorOver = false;
  // editorOver records whether an editor widget lies over the cell; the grid weighs it in choosing
  // whether to show a hint.
  if (QWidget* editor = view_->indexWidget(index)) editorOver = cell.contains(editor->geometry().topLeft() + QPoint(2, 2));
  // The grid decides whether the text fits. QRect's right and bottom are inclusive, so 1 is added
  // to give exclusive edges.
  std::optional<Rect> r = grid_.HintRect(index.row(), index.column(),
                                         {cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1}, width,
                                         editorOver);
  if (!r) {
    hint_->hide();
    return;
  }
  hint_->setText(text);
  // The rectangle is in viewport coordinates and is mapped to global ones, because the hint is a
  // top-level window.
  hint_->setGeometry(QRect(view_->viewport()->mapToGlobal(QPoint(r->Left, r->Top)), QSize(r->width(), r->height())));
  hint_->show();
}

}  // namespace clavo::designlib::qt
