#pragma once
// The runtime window's tray icon and its menu. The icon shows once the
// window's start is done (reaching the tray asks the session bus); a
// desktop without a tray shows nothing, and everything else still works.
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>

#include "WindowParts.h"
#include "clavo/runtime/WindowPorts.h"

namespace clavo::runtime {

class QtTray final : public QObject, public TrayPort {
 public:
  explicit QtTray(LogicRunner run);

  void addTrayIcon() override;
  void removeTrayIcon() override;
  void setShowHideItems(bool showVisible, bool hideVisible) override;
  void setPageMenu(const std::vector<std::string>& pageNames) override;
  void popupTrayMenu() override;

  QMenu& menu() { return menu_; }
  // The window's start is done: a wanted icon shows from now on.
  void startDone();

 private:
  void show();

  LogicRunner run_;
  std::unique_ptr<QSystemTrayIcon> icon_;  // made when it first shows
  QMenu menu_;
  QMenu* pageMenu_ = nullptr;
  QAction* showAction_ = nullptr;
  QAction* hideAction_ = nullptr;
  bool wanted_ = false;
  bool startDone_ = false;
};

}  // namespace clavo::runtime
