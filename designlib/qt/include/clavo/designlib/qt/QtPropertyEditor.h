#pragma once
// The inspector grid as a Qt widget: a two-column QTreeView over the rows
// of a TqnPropertyEditor, with an in-place line edit, a drop-down list or a
// "..." dialog button in the value column, expand boxes in the name column
// and a hint window for texts too wide for their cell. All behaviour lives
// in the TqnPropertyEditor; the widget shows it and feeds input back.
#include <QPersistentModelIndex>
#include <QWidget>

#include "clavo/designlib/inspector/PropertyEditor.h"

class QTreeView;
class QLabel;

namespace clavo::designlib::qt {

class PropertyRowsModel;
class PropertyRowDelegate;

class QtPropertyEditor : public QWidget {
  Q_OBJECT
 public:
  explicit QtPropertyEditor(QWidget* parent = nullptr);
  ~QtPropertyEditor() override;

  TqnPropertyEditor& grid() { return grid_; }
  QTreeView* view() const { return view_; }
  // The hint window (hidden unless a text does not fit its cell).
  QLabel* hintWindow() const { return hint_; }
  // The width the name column needs for a name at an indent level.
  int nameWidth(const QString& name, int level) const;
  // Widens the name column to the longest name the rows show; it never
  // narrows below `least` (the inspector passes the longest name it can
  // ever show, so the column stays put as the selection changes).
  void fitNameColumn(int least = 0);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateHint(const QPoint& viewportPos);
  void currentRowChanged(const QModelIndex& current);
  // Opens the value editor of the current row (its dialog, for a value
  // chosen only there); false when the row has none.
  bool openCurrentValue();
  // The current row's value is set only in a dialog (its "..." button).
  bool currentIsDialogOnly() const;

  TqnPropertyEditor grid_;
  PropertyRowsModel* model_ = nullptr;
  PropertyRowDelegate* delegate_ = nullptr;
  QTreeView* view_ = nullptr;
  QLabel* hint_ = nullptr;
  int leastNameWidth_ = 0;
  // The row whose "..." button shows while it is current.
  QPersistentModelIndex persistent_;
};

}  // namespace clavo::designlib::qt
