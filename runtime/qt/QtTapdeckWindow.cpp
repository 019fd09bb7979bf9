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
xcb_window_t rootWindow(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The atoms of several names in one round trip: every request goes out
// before the first reply is awaited; the replies may be taken much later.
template <size_t N>
std::array<xcb_intern_atom_cookie_t, N> askAtoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> cookies;
  for (size_t i = 0; i < N; ++i) cookies[i] = xcb_intern_atom(c, 0, uint16_t(strlen(names[i])), names[i]);
  return cookies;
}
template <size_t N>
std::array<xcb_atom_t, N> atomReplies(xcb_connection_t* c, const std::array<xcb_intern_atom_cookie_t, N>& cookies) {
  std::array<xcb_atom_t, N> atoms;
  for (size_t i = 0; i < N; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
    atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
  }
  return atoms;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) { return atomReplies<1>(c, askAtoms<1>(c, {name}))[0]; }

// _NET_WM_STATE and the states the window takes.
constexpr std::array<const char*, 4> kWindowStateAtoms = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                                         "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"};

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
    static const char kXInput[] = "XInputExtension";
    xinputQuery_ = xcb_query_extension(x11->connection(), sizeof kXInput - 1, kXInput).sequence;
    xinputAsked_ = true;
    // The window's states are asked for now too: the first show takes
    // their answers without waiting.
    windowStateQuery_ = askAtoms(x11->connection(), kWindowStateAtoms);
    windowStateAsked_ = true;
    qApp->installNativeEventFilter(this);
  }

  QTimer::singleShot(kFirstPaintWaitMs, this, [this] { finishStart(); });
}

QtTapdeckWindow::~QtTapdeckWindow() {
  if (qApp) qApp->removeNativeEventFilter(this);
  if (xcb_connection_t* c = xcbConnection()) {
    if (xinputAsked_) xcb_discard_reply(c, xinputQuery_);
    if (windowStateAsked_)
      for (const xcb_intern_atom_cookie_t& cookie : windowStateQuery_) xcb_discard_reply(c, cookie.sequence);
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
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  const xcb_window_t w = xcb_window_t(winId());
  if (!windowStateKnown_) {
    if (!windowStateAsked_) windowStateQuery_ = askAtoms(c, kWindowStateAtoms);
    windowStateAsked_ = false;
    windowStateAtoms_ = atomReplies(c, windowStateQuery_);
    windowStateKnown_ = true;
  }
  const xcb_atom_t state = windowStateAtoms_[0];
  const xcb_atom_t atoms[] = {windowStateAtoms_[1], windowStateAtoms_[2], windowStateAtoms_[3]};
  if (!QWidget::isVisible()) {
    // Before mapping the property itself is read by the window manager.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, state, XCB_ATOM_ATOM, 32, 3, atoms);
  } else {
    // A mapped window asks the window manager.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (xcb_atom_t a : atoms) {
      xcb_client_message_event_t ev{};
      ev.response_type = XCB_CLIENT_MESSAGE;
      ev.format = 32;
      ev.window = w;
      ev.type = state;
      ev.data.data32[0] = 1;  // add
      ev.data.data32[1] = a;
      ev.data.data32[3] = 1;  // from a normal application
      xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                     reinterpret_cast<const char*>(&ev));
    }
  }
  xcb_flush(c);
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

uint32_t QtTapdeckWindow::activeWindowAtom(xcb_connection_t* c) const {
  if (activeWindowAtom_ == XCB_ATOM_NONE) activeWindowAtom_ = internAtom(c, "_NET_ACTIVE_WINDOW");
  return activeWindowAtom_;
}

uintptr_t QtTapdeckWindow::foregroundWindow() const {
  xcb_connection_t* c = xcbConnection();
  if (!c) return 0;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, rootWindow(c), activeWindowAtom(c), XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (!reply) return 0;
  uintptr_t window = 0;
  if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    window = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
  free(reply);
  return window;
}

void QtTapdeckWindow::activateWindow(uintptr_t window) {
  xcb_connection_t* c = xcbConnection();
  if (!c || window == 0) return;
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = xcb_window_t(window);
  ev.type = activeWindowAtom(c);
  ev.data.data32[0] = 2;  // on behalf of the user, like a pager
  ev.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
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

// A button event of the X input extension (version 2) as xcb hands it over,
// with xcb's full sequence number after the first 32 bytes.
struct XIButtonEvent {
  uint8_t responseType;
  uint8_t extension;
  uint16_t sequence;
  uint32_t length;
  uint16_t eventType;
  uint16_t deviceId;
  uint32_t time;
  uint32_t detail;
  uint32_t root, event, child;
  uint32_t fullSequence;
  int32_t rootX, rootY, eventX, eventY;  // 16.16 fixed point
  uint16_t buttonsLen, valuatorsLen, sourceId, pad;
  uint32_t flags;
  uint32_t modsBase, modsLatched, modsLocked, modsEffective;
};
constexpr uint16_t kXIButtonPress = 4, kXIButtonRelease = 5;
constexpr uint8_t kGenericEvent = 35;

// X modifier bits to the model's shift state.
model::TShiftState shiftOfModifiers(uint32_t mods) {
  model::TShiftState s = 0;
  if (mods & XCB_MOD_MASK_SHIFT) s |= model::ssShift;
  if (mods & XCB_MOD_MASK_CONTROL) s |= model::ssCtrl;
  if (mods & XCB_MOD_MASK_1) s |= model::ssAlt;
  return s;
}

}  // namespace

bool QtTapdeckWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message || !testAttribute(Qt::WA_WState_Created)) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const uint8_t type = event->response_type & 0x7F;
  bool press = false;
  uint32_t window = 0, button = 0, modifiers = 0;
  Point p;
  if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
    const auto* b = static_cast<const xcb_button_press_event_t*>(message);
    press = type == XCB_BUTTON_PRESS;
    window = b->event;
    button = b->detail;
    modifiers = b->state;
    p = {b->event_x, b->event_y};
  } else if (type == kGenericEvent && xinputOpcode() != 0) {
    const auto* b = static_cast<const XIButtonEvent*>(message);
    if (b->extension != xinputOpcode_ || (b->eventType != kXIButtonPress && b->eventType != kXIButtonRelease))
      return false;
    press = b->eventType == kXIButtonPress;
    window = b->event;
    button = b->detail;
    modifiers = b->modsEffective;
    p = {b->eventX >> 16, b->eventY >> 16};
    if (uint32_t(b->event) != uint32_t(winId()) || b->detail < 1 || b->detail > 3) return false;
    // Each button arrives twice: from the physical (slave) device and from
    // the master pointer it moves, and under fast input the master's copy
    // can carry a later position. The first copy counts; its twin from the
    // other device is dropped, so that neither reaches the toolkit.
    const ButtonEventKey key{b->eventType, b->detail, b->time, b->sourceId};
    const bool fromMaster = b->deviceId != b->sourceId;
    for (auto it = pendingTwins_.begin(); it != pendingTwins_.end(); ++it)
      if (it->key == key && it->fromMaster != fromMaster) {
        pendingTwins_.erase(it);
        return true;
      }
    pendingTwins_.push_back({key, fromMaster});
    if (pendingTwins_.size() > 64) pendingTwins_.pop_front();
  } else {
    return false;
  }
  // Wheel and other buttons go the toolkit's way.
  if (window != uint32_t(winId()) || button < 1 || button > 3) return false;
  const model::TMouseButton mb =
      button == 1 ? model::TMouseButton::mbLeft : button == 2 ? model::TMouseButton::mbMiddle : model::TMouseButton::mbRight;
  const model::TShiftState held = button == 1 ? model::ssLeft : button == 2 ? model::ssMiddle : model::ssRight;
  if (press) {
    nativeButtons_ |= held;
    buttonPressed(mb, shiftOfModifiers(modifiers) | nativeButtons_, p);
  } else {
    nativeButtons_ &= model::TShiftState(~held);
    buttonReleased(mb, shiftOfModifiers(modifiers) | nativeButtons_, p);
  }
  return true;
}

uint8_t QtTapdeckWindow::xinputOpcode() {
  if (!xinputAsked_) return xinputOpcode_;
  xinputAsked_ = false;
  if (xcb_connection_t* c = xcbConnection())
    if (xcb_query_extension_reply_t* r = xcb_query_extension_reply(c, {xinputQuery_}, nullptr)) {
      if (r->present) xinputOpcode_ = r->major_opcode;
      free(r);
    }
  return xinputOpcode_;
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
