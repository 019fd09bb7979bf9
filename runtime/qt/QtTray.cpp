/*
 * Builds the tray menu once, in the constructor, and makes the tray icon only when it is first
 * shown. Every menu action and every icon click runs one step of the window's logic through run_.
 * Showing needs two things in either order: addTrayIcon says the icon is wanted, and startDone
 * says the start is over. The page submenu and the Show and Hide items stay in the menu, hidden or
 * shown as the logic asks, and the page submenu's actions are rebuilt on each new list of pages.
 */
#include "QtTray.h"

#include <QCursor>
#include <QPainter>
#include <utility>

#include "clavo/qt/QtConvert.h"

namespace clavo::runtime {

namespace {

// A small keyboard picture for the tray.
QIcon trayIconImage() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(70, 70, 80));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(1, 7, 30, 18, 3, 3);
  p.setBrush(QColor(235, 235, 235));
  // Two rows of six 3-pixel keys, 4 pixels apart, the lower row 5 pixels down and 2 to the right:
  // its first key sits at (6, 15), and the wide bar below it stands for the space bar.
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 6; ++col) p.drawRect(4 + col * 4 + (row ? 2 : 0), 10 + row * 5, 3, 3);
  p.drawRect(8, 20, 16, 3);
  return QIcon(pm);
}

}  // namespace

QtTray::QtTray(LogicRunner run) : run_(std::move(run)) {
  QMenu* move = menu_.addMenu(QStringLiteral("&Move"));
  // An entry with a null caption marks a separator, and its position is never read.
  const std::pair<const char*, TClavoPos> places[] = {{"&Upper left", kpUpperLeft}, {"U&pper right", kpUpperRight},
                                                      {"&Center", kpCenter},        {"&Lower left", kpLowerLeft},
                                                      {"L&ower right", kpLowerRight}, {nullptr, kpAnywhere},
                                                      {"&Anywhere", kpAnywhere},    {"&Moveable", kpMoveable}};
  for (const auto& [caption, pos] : places) {
    if (!caption) {
      move->addSeparator();
      continue;
    }
    // A plain copy that the lambda can capture by value, since a structured binding cannot be
    // captured before C++20.
    const TClavoPos p = pos;
    move->addAction(QString::fromLatin1(caption), this, [this, p] { run_([&](TfrmTapdeck& w) { w.SetPosition(p); }); });
  }
  pageMenu_ = menu_.addMenu(QStringLiteral("Select &page"));
  // Hidden until setPageMenu gets at least one page name.
  pageMenu_->menuAction()->setVisible(false);
  menu_.addSeparator();
  showAction_ =
      menu_.addAction(QStringLiteral("&Show"), this, [this] { run_([](TfrmTapdeck& w) { w.ShowKeyboard(); }); });
  // Show starts hidden and Hide starts visible; setShowHideItems changes them later.
  showAction_->setVisible(false);
  hideAction_ =
      menu_.addAction(QStringLiteral("&Hide"), this, [this] { run_([](TfrmTapdeck& w) { w.HideKeyboard(); }); });
  menu_.addSeparator();
  menu_.addAction(QStringLiteral("&Close"), this, [this] { run_([](TfrmTapdeck& w) { w.Close(); }); });
}

void QtTray::addTrayIcon() {
  // Reaching the tray (over the session bus or through the tray's X
  // selection) waits until the keyboard is on the screen.
  wanted_ = true;
  // If the start is not done yet, startDone shows the icon instead, so the two calls may come in
  // either order.
  if (startDone_) show();
}

void QtTray::startDone() {
  startDone_ = true;
  // Only an icon that addTrayIcon asked for, and that removeTrayIcon has not taken back since, is
  // shown.
  if (wanted_) show();
}

void QtTray::show() {
  // The icon and its picture are made when it first shows: making the icon
  // asks the platform (over the session bus) where trays are.
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>();
    icon_->setToolTip(QString::fromLatin1(TfrmTapdeck::kTrayTip));
    icon_->setIcon(trayIconImage());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      run_([&](TfrmTapdeck& w) {
        switch (reason) {
          case QSystemTrayIcon::Trigger: w.Tray().WMTrayIcon(TrayClick::Left); break;
          case QSystemTrayIcon::DoubleClick: w.Tray().WMTrayIcon(TrayClick::Double); break;
          case QSystemTrayIcon::Context: w.Tray().WMTrayIcon(TrayClick::Right); break;
          // Any other activation reason reaches the logic as nothing.
          default: break;
        }
      });
    });
  }
  // An icon that was removed and is added again is shown once more, not made anew.
  icon_->show();
}

void QtTray::removeTrayIcon() {
  wanted_ = false;
  // The icon object is kept, hidden, for a later addTrayIcon.
  if (icon_) icon_->hide();
}

void QtTray::setShowHideItems(bool showVisible, bool hideVisible) {
  showAction_->setVisible(showVisible);
  hideAction_->setVisible(hideVisible);
}

void QtTray::setPageMenu(const std::vector<std::string>& pageNames) {
  // The menu owns the actions it made, so clear deletes the old page actions and their connections
  // with them.
  pageMenu_->clear();
  for (const std::string& name : pageNames) {
    QAction* a = pageMenu_->addAction(clavo::qt::fromAnsi(name));
    a->setIconVisibleInMenu(false);
    // The caption is the page name as it is: no accelerator characters.
    a->setText(clavo::qt::fromAnsi(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // The name is captured by value, because the action outlives this loop.
    connect(a, &QAction::triggered, this,
            [this, name] { run_([&](TfrmTapdeck& w) { w.Tray().SelectPageClick(name); }); });
  }
  // With no pages, the submenu's entry disappears from the menu.
  pageMenu_->menuAction()->setVisible(!pageNames.empty());
}

void QtTray::popupTrayMenu() { menu_.popup(QCursor::pos()); }

}  // namespace clavo::runtime
