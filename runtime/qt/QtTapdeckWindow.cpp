#include "QtTapdeckWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <xcb/xcb.h>

#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtConvert.h"
#include "clavo/scripting/ApplicationExceptions.h"

namespace clavo::runtime {

namespace {

QString fromAnsi(const std::string& s) { return QString::fromStdU16String(ansiToUtf16(s)); }

xcb_connection_t* xcbConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}
// The longest the start's late part waits for the window's first paint.
constexpr int kFirstPaintWaitMs = 1000;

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
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 6; ++col) p.drawRect(4 + col * 4 + (row ? 2 : 0), 10 + row * 5, 3, 3);
  p.drawRect(8, 20, 16, 3);
  return QIcon(pm);
}

// The click-to-place overlay: a picture of the desktop, a line of text,
// and the released point as the answer.
class PlacementOverlay final : public QDialog {
 public:
  explicit PlacementOverlay(const QRect& desktop) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    setGeometry(desktop);
    if (QScreen* screen = QGuiApplication::primaryScreen())
      snapshot_ = screen->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    auto* label = new QLabel(QStringLiteral("Click to place upper left corner of the keyboard"), this);
    QFont f = label->font();
    f.setPointSize(18);
    label->setFont(f);
    label->adjustSize();
    label->setEnabled(false);  // presses on the text reach the overlay
    const QSize primary = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : desktop.size();
    label->move((primary.width() - label->width()) / 2, (primary.height() - label->height()) / 2);
  }
  std::optional<Point> point;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0, snapshot_);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    const QPoint g = e->globalPosition().toPoint();
    point = Point{g.x(), g.y()};
    accept();
  }

 private:
  QPixmap snapshot_;
};

}  // namespace

QtTapdeckWindow::QtTapdeckWindow()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setWindowTitle(QString::fromLatin1(TfrmTapdeck::kCaption));
  setGeometry(755, 739, 262, 6);
  for (size_t i = 0; i < timers_.size(); ++i) {
    connect(&timers_[i], &QTimer::timeout, this, [this, i] {
      guarded([&] {
        switch (TapdeckTimer(i)) {
          case TapdeckTimer::Poll: logic_->TimerTimer(); break;
          case TapdeckTimer::KeyRepeat: logic_->KeyTimerTimer(); break;
          case TapdeckTimer::Keyboard: logic_->KeyboardTimerTimer(); break;
        }
      });
    });
  }

  // The tray menu.
  QMenu* move = trayMenu_.addMenu(QStringLiteral("&Move"));
  const std::pair<const char*, TClavoPos> places[] = {{"&Upper left", kpUpperLeft}, {"U&pper right", kpUpperRight},
                                                      {"&Center", kpCenter},        {"&Lower left", kpLowerLeft},
                                                      {"L&ower right", kpLowerRight}, {nullptr, kpAnywhere},
                                                      {"&Anywhere", kpAnywhere},    {"&Moveable", kpMoveable}};
  for (const auto& [caption, pos] : places) {
    if (!caption) {
      move->addSeparator();
      continue;
    }
    const TClavoPos p = pos;
    move->addAction(QString::fromLatin1(caption), this, [this, p] { guarded([&] { logic_->SetPosition(p); }); });
  }
  pageMenu_ = trayMenu_.addMenu(QStringLiteral("Select &page"));
  pageMenu_->menuAction()->setVisible(false);
  trayMenu_.addSeparator();
  showAction_ = trayMenu_.addAction(QStringLiteral("&Show"), this, [this] { guarded([&] { logic_->ShowKeyboard(); }); });
  showAction_->setVisible(false);
  hideAction_ = trayMenu_.addAction(QStringLiteral("&Hide"), this, [this] { guarded([&] { logic_->HideKeyboard(); }); });
  trayMenu_.addSeparator();
  trayMenu_.addAction(QStringLiteral("&Close"), this, [this] { guarded([&] { logic_->Close(); }); });

  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
    // The answer is taken when the first extension event arrives, long
    // after it came: the start does not wait for it.
    buttons_.ask(x11->connection());
    // The window's states are asked for now too: the first show takes
    // their answers without waiting.
    hints_.ask(x11->connection());
    qApp->installNativeEventFilter(this);
  }

  QTimer::singleShot(kFirstPaintWaitMs, this, [this] { finishStart(); });
}

QtTapdeckWindow::~QtTapdeckWindow() {
  if (qApp) qApp->removeNativeEventFilter(this);
  if (xcb_connection_t* c = xcbConnection()) {
    buttons_.cancel(c);
    hints_.cancel(c);
  }
  for (QTimer& t : timers_) t.stop();
  if (messageBox_) delete messageBox_;
}

void QtTapdeckWindow::attach(TfrmTapdeck* logic) {
  logic_ = logic;
  if (logic_ && logic_->Keyboard()) input_ = std::make_unique<model::ControlInput>(*logic_->Keyboard());
}

template <class F>
void QtTapdeckWindow::guarded(F&& f) {
  if (!logic_) return;
  try {
    f();
  } catch (const Exception& e) {
    scripting::HandleApplicationException(e);
  } catch (const std::exception& e) {
    // Anything else (out of memory, a library's own error) is shown the same
    // way instead of ending the program from inside an event handler.
    scripting::HandleApplicationException(Exception(e.what()));
  }
}

Rect QtTapdeckWindow::bounds() const { return qt::fromQRect(geometry()); }

void QtTapdeckWindow::setBounds(const Rect& r) { setGeometry(qt::toQRect(r)); }

void QtTapdeckWindow::setShape(const Region* shape) {
  if (shape)
    setMask(qt::toQRegion(*shape));
  else
    clearMask();
}

void QtTapdeckWindow::setOpacity(uint8_t alpha) { setWindowOpacity(alpha / 255.0); }

void QtTapdeckWindow::applyWindowState() {
  if (xcb_connection_t* c = xcbConnection()) hints_.keepAboveWithoutTaskbar(c, uint32_t(winId()), QWidget::isVisible());
}

void QtTapdeckWindow::showWithoutActivating() {
  if (!QWidget::isVisible()) {
    winId();  // the X window must exist for its state
    applyWindowState();
  }
  show();
  raise();
}

void QtTapdeckWindow::hide() { QWidget::hide(); }

void QtTapdeckWindow::raiseToTop() { raise(); }

void QtTapdeckWindow::invalidate(const Rect& r) { update(qt::toQRect(r)); }

void QtTapdeckWindow::setTimer(TapdeckTimer timer, bool enabled, int intervalMs) {
  QTimer& t = timers_[size_t(timer)];
  if (enabled && intervalMs > 0) {
    if (!t.isActive() || t.interval() != intervalMs) t.start(intervalMs);
  } else {
    t.stop();
  }
}

void QtTapdeckWindow::addTrayIcon() {
  // Without a tray host nothing shows, and everything else still works.
  // Reaching the tray (over the session bus or through the tray's X
  // selection) waits until the keyboard is on the screen.
  trayWanted_ = true;
  if (started_) showTray();
}

void QtTapdeckWindow::showTray() {
  // The icon and its picture are made when it first shows: making the icon
  // asks the platform (over the session bus) where trays are.
  if (!tray_) {
    tray_ = std::make_unique<QSystemTrayIcon>();
    tray_->setToolTip(QString::fromLatin1(TfrmTapdeck::kTrayTip));
    tray_->setIcon(trayIconImage());
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      guarded([&] {
        switch (reason) {
          case QSystemTrayIcon::Trigger: logic_->WMTrayIcon(TfrmTapdeck::TrayClick::Left); break;
          case QSystemTrayIcon::DoubleClick: logic_->WMTrayIcon(TfrmTapdeck::TrayClick::Double); break;
          case QSystemTrayIcon::Context: logic_->WMTrayIcon(TfrmTapdeck::TrayClick::Right); break;
          default: break;
        }
      });
    });
  }
  tray_->show();
}

void QtTapdeckWindow::removeTrayIcon() {
  trayWanted_ = false;
  if (tray_) tray_->hide();
}

void QtTapdeckWindow::finishStart() {
  if (std::exchange(started_, true)) return;
  if (trayWanted_) showTray();
  if (std::function<void()> work = std::exchange(firstPaintWork_, nullptr)) work();
}

void QtTapdeckWindow::setShowHideItems(bool showVisible, bool hideVisible) {
  showAction_->setVisible(showVisible);
  hideAction_->setVisible(hideVisible);
}

void QtTapdeckWindow::setPageMenu(const std::vector<std::string>& pageNames) {
  pageMenu_->clear();
  for (const std::string& name : pageNames) {
    QAction* a = pageMenu_->addAction(fromAnsi(name));
    a->setIconVisibleInMenu(false);
    // The caption is the page name as it is: no accelerator characters.
    a->setText(fromAnsi(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    connect(a, &QAction::triggered, this, [this, name] { guarded([&] { logic_->SelectPageClick(name); }); });
  }
  pageMenu_->menuAction()->setVisible(!pageNames.empty());
}

void QtTapdeckWindow::popupTrayMenu() { trayMenu_.popup(QCursor::pos()); }

void QtTapdeckWindow::openMessageBox(const std::string& text) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, QString::fromStdU16String(scripting::ApplicationTitle()),
                              fromAnsi(text), QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  connect(box, &QMessageBox::finished, this, [this] { guarded([&] { logic_->MessageBoxClosed(); }); });
  messageBox_ = box;
  box->show();
  keepMessageBoxOnScreen();
}

void QtTapdeckWindow::setMessageBoxText(const std::string& text) {
  if (!messageBox_) {
    openMessageBox(text);
    return;
  }
  messageBox_->setText(fromAnsi(text));
  keepMessageBoxOnScreen();
}

void QtTapdeckWindow::keepMessageBoxOnScreen() {
  QScreen* screen = messageBox_ ? messageBox_->screen() : nullptr;
  if (!screen) return;
  messageBox_->adjustSize();
  const QRect area = screen->availableGeometry();
  QRect frame = messageBox_->frameGeometry();
  if (area.contains(frame)) return;
  frame.setSize(frame.size().boundedTo(area.size()));
  frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() - frame.width() + 1));
  frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() - frame.height() + 1));
  messageBox_->move(frame.topLeft());
}

std::optional<Point> QtTapdeckWindow::runPlacementOverlay() {
  QRect desktop;
  for (QScreen* s : QGuiApplication::screens()) desktop = desktop.united(s->geometry());
  PlacementOverlay overlay(desktop);
  overlay.exec();
  return overlay.point;
}

std::optional<std::string> QtTapdeckWindow::askKeyboardFile() {
  const QString file = QFileDialog::getOpenFileName(
      nullptr, QStringLiteral("Open keyboard"), QString(),
      QStringLiteral("Keyboard files (*.clavo);;Keyboard text files (*.kbt);;All files (*)"));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

DesktopPort::StartResult QtTapdeckWindow::startProgram(const std::string& operation, const std::string& file,
                                                      const std::vector<std::string>& arguments,
                                                      const std::string& directory) {
  QStringList args;
  for (const std::string& a : arguments) args << QString::fromStdString(a);
  const QString name = QString::fromStdString(file);
  const QFileInfo info(name);
  QString program = (info.isFile() && info.isExecutable()) ? name : QString();
  if (program.isEmpty() && !name.contains(QLatin1Char('/'))) program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) {
    // A document: the desktop's opener chooses the program.
    program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (program.isEmpty()) return StartResult::NotFound;
    args = QStringList{name};
  }
  (void)operation;
  return QProcess::startDetached(program, args, QString::fromStdString(directory)) ? StartResult::Started
                                                                                 : StartResult::Failed;
}

uintptr_t QtTapdeckWindow::foregroundWindow() const {
  xcb_connection_t* c = xcbConnection();
  return c ? hints_.activeWindow(c) : 0;
}

void QtTapdeckWindow::activateWindow(uintptr_t window) {
  xcb_connection_t* c = xcbConnection();
  if (c && window != 0) hints_.activate(c, uint32_t(window));
}

void QtTapdeckWindow::closeWindow() {
  if (closeGuard_ && !closeGuard_()) return;
  closeConfirmed_ = true;
  close();
  QCoreApplication::quit();
}

Point QtTapdeckWindow::windowPoint(const QPointF& globalPos) const {
  const QPoint g = globalPos.toPoint();
  const QRect r = geometry();
  return {g.x() - r.x(), g.y() - r.y()};
}

model::TControl* QtTapdeckWindow::senderAt(Point p) const {
  if (!input_) return nullptr;
  if (model::TControl* c = input_->captured()) return c;
  return input_->controlAt(p);
}

void QtTapdeckWindow::paintEvent(QPaintEvent*) {
  {
    QPainter painter(this);
    if (!logic_ || !logic_->Keyboard()) {
      painter.fillRect(rect(), palette().window());
    } else {
      guarded([&] {
        qt::QtCanvas canvas(painter);
        logic_->Keyboard()->PaintTree(canvas);
      });
    }
  }
  // The backing store goes to the screen when this returns.
  if (!std::exchange(paintSeen_, true)) QTimer::singleShot(0, this, [this] { finishStart(); });
}

namespace {
model::TMouseButton buttonOf(Qt::MouseButton b) {
  switch (b) {
    case Qt::RightButton: return model::TMouseButton::mbRight;
    case Qt::MiddleButton: return model::TMouseButton::mbMiddle;
    default: return model::TMouseButton::mbLeft;
  }
}
model::TShiftState shiftOf(const QMouseEvent* e) {
  model::TShiftState s = 0;
  if (e->modifiers() & Qt::ShiftModifier) s |= model::ssShift;
  if (e->modifiers() & Qt::ControlModifier) s |= model::ssCtrl;
  if (e->modifiers() & Qt::AltModifier) s |= model::ssAlt;
  if (e->buttons() & Qt::LeftButton) s |= model::ssLeft;
  if (e->buttons() & Qt::RightButton) s |= model::ssRight;
  if (e->buttons() & Qt::MiddleButton) s |= model::ssMiddle;
  return s;
}
}  // namespace

void QtTapdeckWindow::buttonPressed(model::TMouseButton button, model::TShiftState shift, Point p) {
  guarded([&] {
    model::TControl* sender = input_ ? input_->controlAt(p) : nullptr;
    if (input_) input_->mouseDown(button, shift, p);
    logic_->FormMouseDown(sender, p);
  });
}

void QtTapdeckWindow::buttonReleased(model::TMouseButton button, model::TShiftState shift, Point p) {
  guarded([&] {
    model::TControl* sender = senderAt(p);
    if (input_) input_->mouseUp(button, shift, p);
    logic_->FormMouseUp(sender, p);
  });
}

void QtTapdeckWindow::mousePressEvent(QMouseEvent* e) {
  buttonPressed(buttonOf(e->button()), shiftOf(e), windowPoint(e->globalPosition()));
}

void QtTapdeckWindow::mouseMoveEvent(QMouseEvent* e) {
  const Point p = windowPoint(e->globalPosition());
  guarded([&] {
    model::TControl* sender = senderAt(p);
    // Buttons taken from the X events never reach the toolkit's state.
    if (input_) input_->mouseMove(shiftOf(e) | nativeButtons_, p);
    logic_->FormMouseMove(sender, windowPoint(e->globalPosition()));
  });
}

void QtTapdeckWindow::mouseReleaseEvent(QMouseEvent* e) {
  buttonReleased(buttonOf(e->button()), shiftOf(e), windowPoint(e->globalPosition()));
}

namespace {
model::TShiftState shiftOf(x11::ButtonModifiers m) {
  model::TShiftState s = 0;
  if (m.shift) s |= model::ssShift;
  if (m.control) s |= model::ssCtrl;
  if (m.alt) s |= model::ssAlt;
  return s;
}
}  // namespace

bool QtTapdeckWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message || !testAttribute(Qt::WA_WState_Created)) return false;
  const x11::ButtonEventReading reading = buttons_.read(xcbConnection(), message, uint32_t(winId()));
  if (std::holds_alternative<x11::OtherEvent>(reading)) return false;
  // A button's twin from the other device reaches no one.
  if (const auto* change = std::get_if<x11::ButtonChange>(&reading)) buttonChanged(*change);
  return true;
}

void QtTapdeckWindow::buttonChanged(const x11::ButtonChange& change) {
  const auto [button, held] = [&]() -> std::pair<model::TMouseButton, model::TShiftState> {
    switch (change.button) {
      case x11::PointerButton::Middle: return {model::TMouseButton::mbMiddle, model::ssMiddle};
      case x11::PointerButton::Right: return {model::TMouseButton::mbRight, model::ssRight};
      case x11::PointerButton::Left: break;
    }
    return {model::TMouseButton::mbLeft, model::ssLeft};
  }();
  const Point p{change.x, change.y};
  if (change.pressed) {
    nativeButtons_ |= held;
    buttonPressed(button, shiftOf(change.modifiers) | nativeButtons_, p);
  } else {
    nativeButtons_ &= model::TShiftState(~held);
    buttonReleased(button, shiftOf(change.modifiers) | nativeButtons_, p);
  }
}

void QtTapdeckWindow::leaveEvent(QEvent*) {
  guarded([&] {
    if (input_) input_->mouseLeftWindow();
  });
}

void QtTapdeckWindow::closeEvent(QCloseEvent* e) {
  if (!closeConfirmed_ && closeGuard_ && !closeGuard_()) {
    e->ignore();
    return;
  }
  closeConfirmed_ = true;
  e->accept();
  QCoreApplication::quit();
}

}  // namespace clavo::runtime
