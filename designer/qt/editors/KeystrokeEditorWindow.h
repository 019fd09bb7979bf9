#pragma once
// The keystroke editor on Qt: the virtual-key list with the code field on
// the left, the tree of the working copy on the right (a drop target for key
// names, codes and its own items), the record, stop and insert-mode buttons,
// and OK, Cancel and Apply. Recording reads the physical keys' X keysyms
// back to virtual keys through the input sink's table. It closes by itself
// when its key is destroyed.
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <optional>

#include "clavo/designer/editors/DestroyWatch.h"
#include "clavo/designer/editors/KeystrokeEditor.h"

class QPushButton;
class QToolButton;

namespace clavo::designer {

// Drag formats inside the editor: a key name, a typed code, a tree item.
inline constexpr const char* kKeyNameMime = "application/x-clavo-keyname";
inline constexpr const char* kKeyCodeMime = "application/x-clavo-keycode";
inline constexpr const char* kKeyNodeMime = "application/x-clavo-keynode";

class KeyNameList : public QListWidget {
  Q_OBJECT
 public:
  using QListWidget::QListWidget;
 protected:
  QStringList mimeTypes() const override { return {kKeyNameMime}; }
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// The code field: the right button drags its text; its context menu opens
// from the keyboard (the menu key, Shift+F10) only.
class KeyCodeEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
 private:
  // Where the right button went down; none while it is up.
  std::optional<QPoint> rightDownAt_;
};

class KeystrokeTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit KeystrokeTreeView(QWidget* parent);
  // The node an item shows (none for the root item).
  static model::TqnKBKeyNode* NodeOf(const QTreeWidgetItem* item);
 signals:
  void dropped(QTreeWidgetItem* target, const QMimeData* data);
 protected:
  QStringList mimeTypes() const override { return {kKeyNodeMime}; }
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;
};

class KeystrokeEditorWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  KeystrokeEditorWindow();
  ~KeystrokeEditorWindow() override;

  KeystrokeEditor& Editor() { return editor_; }
  void SetKey(model::TqnKBKey* key);
  // Rebuilds the tree, selecting the item of `select` when given.
  void Refresh(const model::TqnKBKeyNode* select = nullptr);
  void SetRecording(bool recording);
  void SetCapturing(bool capturing);
  bool Capturing() const { return capturing_; }

  KeyNameList* KeyList() const { return keyList_; }
  KeystrokeTreeView* Tree() const { return tree_; }
  QTreeWidgetItem* ItemOf(const model::TqnKBKeyNode* node) const;
  QToolButton* RecordButton() const { return record_; }
  QToolButton* StopButton() const { return stop_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ApplyButton() const { return apply_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void drop(QTreeWidgetItem* target, const QMimeData* data);
  void enableControls(bool enabled);

  KeystrokeEditor editor_;
  DestroyWatch watch_;
  bool capturing_ = false;
  KeyNameList* keyList_ = nullptr;
  KeyCodeEdit* code_ = nullptr;
  QToolButton* capture_ = nullptr;
  KeystrokeTreeView* tree_ = nullptr;
  QToolButton* record_ = nullptr;
  QToolButton* stop_ = nullptr;
  QToolButton* modes_[3] = {};
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace clavo::designer
