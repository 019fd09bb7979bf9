#include "QtTapdeckWindow.h"

#include <xcb/xcb.h>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "QtScreens.h"
#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtConvert.h"
#include "clavo/scripting/ApplicationExceptions.h"

namespace clavo::runtime {

namespace {

// The longest the start's late part waits for the window's first paint.
constexpr int kFirstPaintWaitMs = 1000;

// How long after an unmapping or a new window manager the window looks
// whether it was left unmapped: a manager that takes a window over unmaps
// and maps it again at once.
constexpr int kMappingCheckDelayMs = 200;
constexpr int kMostMappingChecksInARow = 25;

// Button events read from X that the toolkit has not handed over yet: a
// few, unless it drops some (a modal dialog blocks the window).
constexpr size_t kMostButtonChangesKept = 64;

}  // namespace

FirstPaintFallback fallbackAfterASecond() {
  return
      [](QObject* owner, std::function<void()> fire) { QTimer::singleShot(kFirstPaintWaitMs, owner, std::move(fire)); };
}

QtTapdeckWindow::QtTapdeckWindow(const FirstPaintFallback& fallback)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      tray_(logicRunner()),
      desktop_(logicRunner()) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setWindowTitle(QString::fromLatin1(TfrmTapdeck::kCaption));
  setGeometry(755, 739, 262, 6);
  setFixedSize(size());
  for (size_t i = 0; i < timers_.size(); ++i) {
    connect(&timers_[i], &QTimer::timeout, this, [this, i] {
      guarded([&] {
        switch (TapdeckTimer(i)) {
          case TapdeckTimer::Poll: logic_->Timers().PollTimer(); break;
          case TapdeckTimer::KeyRepeat: logic_->Timers().KeyTimerTimer(); break;
          case TapdeckTimer::Keyboard: logic_->Timers().KeyboardTimerTimer(); break;
        }
      });
    });
  }

  mappingCheck_.setSingleShot(true);
  mappingCheck_.setInterval(kMappingCheckDelayMs);
  connect(&mappingCheck_, &QTimer::timeout, this, [this] {
    // Shown, and never hidden since: the window belongs on the screen. A
    // manager still starting may drop the request too: it is looked at
    // again until the window stays mapped.
    xcb_connection_t* c = xcbConnection();
    if (QWidget::isVisible() && c && hints_.mapAgainWhenLeftUnmapped(c, uint32_t(winId())) &&
        ++mappingChecksInARow_ < kMostMappingChecksInARow)
      mappingCheck_.start();
  });
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
    // The answer is taken when the first extension event arrives, long
    // after it came: the start does not wait for it.
    buttons_.ask(x11->connection());
    // The window's states are asked for now too: the first show takes
    // their answers without waiting.
    hints_.ask(x11->connection());
    qApp->installNativeEventFilter(this);
    onX11_ = true;
  }

  fallback(this, [this] { finishStart(); });
}

QtTapdeckWindow::~QtTapdeckWindow() {
  if (qApp) qApp->removeNativeEventFilter(this);
  if (xcb_connection_t* c = xcbConnection()) {
    buttons_.cancel(c);
    hints_.cancel(c);
  }
  for (QTimer& t : timers_) t.stop();
  mappingCheck_.stop();
}

void QtTapdeckWindow::attach(TfrmTapdeck* logic) {
  logic_ = logic;
  if (logic_ && logic_->Keyboard()) input_ = std::make_unique<model::ControlInput>(*logic_->Keyboard());
}

LogicRunner QtTapdeckWindow::logicRunner() {
  return [this](const LogicStep& step) { guarded([&] { step(*logic_); }); };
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

void QtTapdeckWindow::setBounds(const Rect& r) {
  const QRect wanted = qt::toQRect(r);
  if (wanted.size() == minimumSize() && wanted.size() == maximumSize()) {
    setGeometry(wanted);
    return;
  }
  // The window keeps the keyboard's size: the window manager is told that
  // its least and its largest size are that size, and so offers no
  // resizing. The old limits go first, or they would bound the new size.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  setGeometry(wanted);
  setFixedSize(wanted.size());
}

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
  checkMappingSoon();
}

void QtTapdeckWindow::checkMappingSoon() {
  if (!onX11_) return;
  mappingChecksInARow_ = 0;
  mappingCheck_.start();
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

void QtTapdeckWindow::finishStart() {
  if (std::exchange(started_, true)) return;
  tray_.startDone();
  if (onX11_) {
    // Lamps and the active window are followed as the server tells of
    // their changes, from their state now on.
    desktopChanges_ = std::make_unique<DesktopChangeNotifier>(
        [this] { guarded([&] { logic_->Timers().DesktopChanged(); }); });
    guarded([&] { logic_->Timers().DesktopChanged(); });
  }
  if (std::function<void()> work = std::exchange(firstPaintWork_, nullptr)) work();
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
    logic_->Placement().FormMouseDown(sender, p);
  });
}

void QtTapdeckWindow::buttonReleased(model::TMouseButton button, model::TShiftState shift, Point p) {
  guarded([&] {
    model::TControl* sender = senderAt(p);
    if (input_) input_->mouseUp(button, shift, p);
    logic_->Placement().FormMouseUp(sender, p);
  });
}

void QtTapdeckWindow::mousePressEvent(QMouseEvent* e) {
  buttonPressed(buttonOf(e->button()), shiftOf(e), pointOfButtonEvent(e, true));
}

void QtTapdeckWindow::mouseMoveEvent(QMouseEvent* e) { pointerMoved(shiftOf(e), windowPoint(e->globalPosition())); }

void QtTapdeckWindow::pointerMoved(model::TShiftState shift, Point p) {
  lastMove_ = p;
  guarded([&] {
    model::TControl* sender = senderAt(p);
    if (input_) input_->mouseMove(shift, p);
    logic_->Placement().FormMouseMove(sender, p);
  });
}

void QtTapdeckWindow::mouseReleaseEvent(QMouseEvent* e) {
  const Point p = pointOfButtonEvent(e, false);
  // Under fast input the toolkit may take the pointer for already there
  // and hand over none of the moves that led to the release: a drag still
  // ends where the button came up.
  if (p != lastMove_) pointerMoved(shiftOf(e), p);
  buttonReleased(buttonOf(e->button()), shiftOf(e), p);
}

Point QtTapdeckWindow::pointOfButtonEvent(const QMouseEvent* e, bool pressed) {
  const x11::PointerButton button = e->button() == Qt::RightButton    ? x11::PointerButton::Right
                                    : e->button() == Qt::MiddleButton ? x11::PointerButton::Middle
                                                                      : x11::PointerButton::Left;
  // The X event's own copy, with every older one: those the toolkit will
  // not hand over any more.
  for (auto it = buttonChanges_.begin(); it != buttonChanges_.end(); ++it) {
    if (it->time != uint32_t(e->timestamp()) || it->button != button || it->pressed != pressed) continue;
    const Point p = windowPoint(globalOfDevicePixels({it->x, it->y}));
    buttonChanges_.erase(buttonChanges_.begin(), std::next(it));
    return p;
  }
  return windowPoint(e->globalPosition());
}

bool QtTapdeckWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || !message || !testAttribute(Qt::WA_WState_Created)) return false;
  if (hints_.mayHaveLeftUnmapped(xcbConnection(), message, uint32_t(winId()))) checkMappingSoon();
  const x11::ButtonEventReading reading = buttons_.read(xcbConnection(), message, uint32_t(winId()));
  if (std::holds_alternative<x11::OtherEvent>(reading)) return false;
  if (const auto* change = std::get_if<x11::ButtonChange>(&reading)) {
    buttonChanges_.push_back(*change);
    if (buttonChanges_.size() > kMostButtonChangesKept) buttonChanges_.pop_front();
  }
  // The toolkit hands the window one copy of each button event, in order
  // with the pointer's moves; the physical device's copy reaches no one.
  return !x11::PointerButtons::isToolkitsCopy(message);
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
