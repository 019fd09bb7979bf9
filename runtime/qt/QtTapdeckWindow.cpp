#include "QtTapdeckWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <xcb/xcb.h>

#include "clavo/qt/QtCanvas.h"
#include "clavo/qt/QtConvert.h"
#include "clavo/scripting/ApplicationExceptions.h"

namespace clavo::runtime {

namespace {

// The longest the start's late part waits for the window's first paint.
constexpr int kFirstPaintWaitMs = 1000;

}  // namespace

FirstPaintFallback fallbackAfterASecond() {
  return [](QObject* owner, std::function<void()> fire) { QTimer::singleShot(kFirstPaintWaitMs, owner, std::move(fire)); };
}

QtTapdeckWindow::QtTapdeckWindow(const FirstPaintFallback& fallback)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      tray_(logicRunner()),
      desktop_(logicRunner()) {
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

  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
    // The answer is taken when the first extension event arrives, long
    // after it came: the start does not wait for it.
    buttons_.ask(x11->connection());
    // The window's states are asked for now too: the first show takes
    // their answers without waiting.
    hints_.ask(x11->connection());
    qApp->installNativeEventFilter(this);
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

void QtTapdeckWindow::finishStart() {
  if (std::exchange(started_, true)) return;
  tray_.startDone();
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
