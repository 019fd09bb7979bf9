/*
 * Owns the Keypool logic and shows its pane in a top dock with no title bar or dock features. The
 * dock starts at 80 pixels high and then takes any saved height. The height is read from the pane
 * only while it is visible, before each hide, load or save, so a hidden pane never overwrites the
 * last height shown. Load applies the options' show flag and file, and choosing a file turns the
 * pane on and reloads it.
 */
#include "KeypoolDock.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>

#include "DesignDocuments.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/HelpContexts.h"
#include "clavo/designer/editors/Keypool.h"
#include "clavo/platform/CodePage.h"
#include "editors/KeypoolPane.h"

namespace clavo::designer {

KeypoolDock::KeypoolDock(QMainWindow& frame, QAction& shownAction, DesignerUi& ui, TDesignerOptions& options,
                         Registry& registry, std::function<TDesignTool()> tool,
                         std::function<void(TDesignTool)> setTool, const model::ProgramHost* host)
    : frame_(frame),
      shownAction_(shownAction),
      ui_(ui),
      options_(options),
      height_(registry),
      keypool_(std::make_unique<Keypool>(std::move(tool), std::move(setTool), host)) {
  pane_ = new KeypoolPane(*keypool_, &frame);
  pane_->setProperty("helpContext", HelpContextOf("keypool"));
  dock_ = new QDockWidget(&frame);
  dock_->setObjectName("KeypoolDock");
  // An empty title widget hides the title, and with no features the dock can't be moved, floated
  // or closed.
  dock_->setTitleBarWidget(new QWidget(dock_));
  dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
  dock_->setWidget(pane_);
  frame.addDockWidget(Qt::TopDockWidgetArea, dock_);
  // 80 pixels is the default, replaced below when a height was saved.
  frame.resizeDocks({dock_}, {80}, Qt::Vertical);
  if (const std::optional<int> height = height_.Read()) frame.resizeDocks({dock_}, {*height}, Qt::Vertical);
}

KeypoolDock::~KeypoolDock() { delete dock_; }

void KeypoolDock::Load() {
  shownAction_.setChecked(options_.ShowKeypool());
  // Noted before setVisible, so a shown pane's height is kept before it may be hidden.
  noteHeight();
  dock_->setVisible(options_.ShowKeypool());
  // The options hold the file name as ANSI; the pool takes UTF-8.
  keypool_->SetFileName(ansiToUtf8(options_.KeypoolFile()));
  // Loaded also while hidden; a missing file leaves the pane empty.
  if (!keypool_->FileName().empty()) keypool_->Load(ui_);
  pane_->View().syncSize();
}

void KeypoolDock::DropPick() {
  keypool_->ClearSelection();
  pane_->View().update();
}

KeypoolChoice KeypoolDock::Choice() const { return {shownAction_.isChecked(), keypool_->FileName()}; }

void KeypoolDock::SaveHeight() {
  noteHeight();
  height_.Write();
}

void KeypoolDock::ShowKeypool(bool shown) {
  noteHeight();
  dock_->setVisible(shown);
}

void KeypoolDock::ChooseKeypoolFile() {
  FileDialogRequest r = KeyboardFileDialog("Open keypool", kKeypoolFileFilter);
  r.fileName = keypool_->FileName();
  // A cancelled dialog leaves the options and the pane unchanged.
  if (const std::optional<std::string> path = ui_.OpenFileName(r)) {
    options_.SetShowKeypool(true);
    options_.SetKeypoolFile(utf8ToAnsi(*path));
    Load();
  }
}

void KeypoolDock::noteHeight() {
  if (pane_->isVisible()) height_.Note(pane_->height());
}

}  // namespace clavo::designer
