#pragma once
// The caption editor on Qt: an MDI child with the caption surface centred
// in a scroll area and OK, Cancel and Apply below. It closes by itself when
// the key or indicator it edits is destroyed.
#include <QMdiSubWindow>
#include <memory>

#include "clavo/designer/editors/CaptionEditor.h"
#include "clavo/designer/editors/DestroyWatch.h"

class QMenu;
class QPushButton;
class QScrollArea;

namespace clavo::designer {

class DesignView;
class MainWindow;

class CaptionEditorWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  CaptionEditorWindow(MainWindow& main, bool showGrid, bool snapToGrid, int zoom);
  ~CaptionEditorWindow() override;

  CaptionEditor& Editor() { return *editor_; }
  DesignView& View() { return *view_; }
  void Bind(model::TqnKBCaptionList& list, model::TqnKBControl& object);

  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }
  QPushButton* ApplyButton() const { return apply_; }
  // The design windows' context menu, rebuilt each time it opens.
  QMenu* ContextMenu() const { return menu_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void layOut();

  // The design window the edited object lies in (its keyboard window, or
  // the caption editor holding it), none when it is gone.
  QMdiSubWindow* windowOfEditedObject() const;

  MainWindow& main_;
  std::unique_ptr<CaptionEditor> editor_;
  DestroyWatch watch_;
  QScrollArea* scroll_ = nullptr;
  QWidget* parentPanel_ = nullptr;
  DesignView* view_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* apply_ = nullptr;
  QMenu* menu_ = nullptr;
};

}  // namespace clavo::designer
