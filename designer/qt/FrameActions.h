#pragma once
// The frame's actions, made from the action table: their menus and tool
// bars, the update steps that enable, check and name them when the program
// goes idle after input, the status line showing their hints, and each
// action running the command its row names.
#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "clavo/designer/Actions.h"

class QAction;
class QLabel;
class QMainWindow;
class QMenu;

namespace clavo::designer {

class DesignDocuments;
class DesignWindows;
class DesignerUi;

class FrameActions : public QObject {
  Q_OBJECT
 public:
  // targets: what the commands act on, given the design window and the
  // keyboard window's document they act on.
  using Targets = std::function<CommandTargets(DesignSurface* surface, KeyboardDocument* keyboard)>;
  FrameActions(QMainWindow& frame, DesignWindows& windows, const DesignDocuments& documents, DesignerUi& ui,
               Targets targets);
  ~FrameActions() override;

  QAction* Action(ActionId id) const { return actions_.at(id); }
  // Runs every update step now (the idle timer does it after input).
  void UpdateActions();
  ActionContext CurrentContext() const;
  // Runs the command of an action on what is current, then repaints the
  // active keyboard window.
  void Run(ActionId id);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createActions();
  void createMenus();
  // The Window menu lists the child windows after its fixed items.
  void listWindows(QMenu& menu);
  void addToolBar(const char* name, const std::vector<std::string_view>& items);

  QMainWindow& frame_;
  DesignWindows& windows_;
  const DesignDocuments& documents_;
  DesignerUi& ui_;
  Targets targets_;
  std::map<ActionId, QAction*> actions_;
  QLabel* status_;
  QTimer idle_;
};

}  // namespace clavo::designer
