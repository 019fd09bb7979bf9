#pragma once
// The keyboard window on Qt: an MDI child holding a scroll area with the
// design view, which paints the document's root keyboard through the
// canvas, draws the rubber band over it and hands mouse, key and wheel
// events to the document's logic.
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QWidget>
#include <memory>

#include "clavo/designer/KeyboardDocument.h"

class QMenu;

namespace clavo::designer {

class MainWindow;

// The view of any design window's root surface (keyboard or caption).
class DesignView : public QWidget {
  Q_OBJECT
 public:
  DesignView(DesignSurface& document, QWidget* parent);
  // Follows the root's size.
  void syncSize();

 signals:
  void contextMenuWanted(QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  void afterEvent(Point p);
  DesignSurface& document_;
};

// Fills a design window's context menu for its selection; each command
// runs guarded and refreshes the view.
void PopulateSurfaceMenu(QMenu& menu, DesignSurface& document, MainWindow& main, DesignView& view);

class KeyboardWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  KeyboardWindow(MainWindow& main, DesignerServices& services);
  ~KeyboardWindow() override;

  KeyboardDocument& Document() { return *document_; }
  DesignView& View() { return *view_; }
  QScrollArea& Scroll() { return *scroll_; }
  // Rebuilt each time it opens (exposed for tests).
  QMenu* ContextMenu() { return menu_; }
  void PopulateContextMenu();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  MainWindow& main_;
  std::unique_ptr<KeyboardDocument> document_;
  QScrollArea* scroll_;
  DesignView* view_;
  QMenu* menu_;
};

}  // namespace clavo::designer
