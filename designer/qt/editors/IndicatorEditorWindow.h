#pragma once
// The indicator state editor on Qt: the list of state copies (a line's
// text renames its copy; the current line's copy is edited in the
// inspector), buttons for a new standard state (a menu of the lock keys not
// yet listed), a new custom state and delete, and OK, Cancel and Apply. It
// closes by itself when its keyboard is destroyed.
#include <QListWidget>
#include <QMdiSubWindow>

#include "clavo/designer/editors/DestroyWatch.h"
#include "clavo/designer/editors/IndicatorEditor.h"
#include "clavo/model/keyboard/Keyboard.h"

class QMenu;
class QPushButton;
class QToolButton;

namespace clavo::designer {

class IndicatorEditorWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  IndicatorEditorWindow();
  ~IndicatorEditorWindow() override;

  IndicatorEditor& Editor() { return editor_; }
  void SetKeyboard(model::TqnKBKeyboard* keyboard);
  void RefreshList();
  // Each line's text from its copy's name.
  void RefreshNames();
  // The inspector edits the current line's copy (on activation).
  void ShowInInspector();
  // The state a line shows.
  model::TqnKBIndState* StateOf(const QListWidgetItem* item) const;

  QListWidget* List() const { return list_; }
  QToolButton* NewStandardButton() const { return newStandard_; }
  QToolButton* DeleteButton() const { return delete_; }
  // Opens at the button's lower left corner with the offered states.
  QMenu* StandardMenu() const { return standardMenu_; }
  void PrepareStandardMenu();
  QPushButton* OkButton() const { return ok_; }
  QPushButton* ApplyButton() const { return apply_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void deleteSelected();

  IndicatorEditor editor_;
  DestroyWatch watch_;
  QListWidget* list_ = nullptr;
  QToolButton* newStandard_ = nullptr;
  QToolButton* new_ = nullptr;
  QToolButton* delete_ = nullptr;
  QMenu* standardMenu_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace clavo::designer
