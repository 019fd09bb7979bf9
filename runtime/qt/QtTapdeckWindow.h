#pragma once
// The runtime's desktop window: a frameless, stay-on-top tool window that
// never takes the focus, with no task-bar or pager entry. It paints the
// keyboard's control tree through the Qt canvas, feeds it the pointer,
// runs the three timers, follows the desktop's changes, holds the tray
// icon and the desktop services (QtTray, QtDesktop), and hands every event
// to the window's logic (TfrmTapdeck). Exceptions from the logic end at this boundary.
#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>
#include <memory>

#include "DesktopChangeNotifier.h"
#include "QtDesktop.h"
#include "QtTray.h"
#include "clavo/model/controls/ControlInput.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/runtime/WindowPorts.h"
#include "clavo/x11/PointerButtons.h"
#include "clavo/x11/WindowManagerHints.h"

namespace clavo::runtime {

// Arms the one-shot that ends the start's wait for the first paint: calls
// `fire` once, later, from the event loop, unless `owner` has gone by then.
using FirstPaintFallback = std::function<void(QObject* owner, std::function<void()> fire)>;

// The program's fallback: a second after the window is made.
FirstPaintFallback fallbackAfterASecond();

class QtTapdeckWindow final : public QWidget, public SurfacePort, private QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  explicit QtTapdeckWindow(const FirstPaintFallback& fallback = fallbackAfterASecond());
  ~QtTapdeckWindow() override;

  // The logic this window serves; the pointer routing starts once the
  // logic has its keyboard.
  void attach(TfrmTapdeck* logic);

  // The window is the surface; its parts serve the tray and the desktop.
  WindowPorts ports() { return {this, &tray_, &desktop_}; }
  QtTray& tray() { return tray_; }
  QtDesktop& desktop() { return desktop_; }

  // SurfacePort
  Rect bounds() const override;
  void setBounds(const Rect& r) override;
  void setShape(const Region* shape) override;
  void setOpacity(uint8_t alpha) override;
  void showWithoutActivating() override;
  void hide() override;
  void raiseToTop() override;
  bool isVisible() const override { return QWidget::isVisible(); }
  void invalidate(const Rect& r) override;
  uintptr_t handle() const override { return uintptr_t(const_cast<QtTapdeckWindow*>(this)->winId()); }
  void setTimer(TapdeckTimer timer, bool enabled, int intervalMs) override;
  void closeWindow() override;

  // Asked before the window closes; false keeps it (and the program) running.
  void setCloseGuard(std::function<bool()> guard) { closeGuard_ = std::move(guard); }
  // Runs `work` once from the event loop, after the window's first paint
  // has reached the screen (or when the window's fallback fires first, a
  // second in the program): for what need not delay the keyboard. The tray
  // icon waits for it too.
  void afterFirstPaint(std::function<void()> work) { firstPaintWork_ = std::move(work); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The positions of button presses and releases on this window are taken
  // from the X events themselves: the toolkit hands clicks that arrive
  // within a few milliseconds of each other the position of the last one.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // Runs a step of the logic; whatever it throws is dropped, as the
  // program drops every exception that reaches its event loop.
  template <class F>
  void guarded(F&& f);
  // The same for the window's parts.
  LogicRunner logicRunner();
  // Marks the X window: no task-bar or pager entry, above other windows.
  void applyWindowState();
  // Where a point of Qt's global coordinates lies on the window as it is
  // drawn: every pointer position reaches the keyboard through here, in
  // Qt's scaled units, the keyboard's own.
  Point windowPoint(const QPointF& globalPos) const;
  model::TControl* senderAt(Point p) const;
  // A button went down or up at p (window coordinates).
  void buttonPressed(model::TMouseButton button, model::TShiftState shift, Point p);
  void buttonReleased(model::TMouseButton button, model::TShiftState shift, Point p);
  // The pointer moved to p (window coordinates) with the buttons and
  // modifiers of `shift`.
  void pointerMoved(model::TShiftState shift, Point p);
  // Where a button event happened, in window coordinates: as the X event
  // read for it says (its place on the screen, in device pixels), else as
  // the toolkit says.
  Point pointOfButtonEvent(const QMouseEvent* event, bool pressed);
  // Looks a moment later whether the window was left unmapped.
  void checkMappingSoon();
  // Runs, once, what waited for the first paint.
  void finishStart();

  TfrmTapdeck* logic_ = nullptr;
  std::unique_ptr<model::ControlInput> input_;
  std::array<QTimer, 3> timers_;
  // Tells of changed lamps and a new active window once the start is done.
  std::unique_ptr<DesktopChangeNotifier> desktopChanges_;
  // Looks, a moment after the window may have been left unmapped, whether
  // it was.
  QTimer mappingCheck_;
  int mappingChecksInARow_ = 0;
  bool onX11_ = false;  // on an X display, whose events the window reads
  QtTray tray_;
  QtDesktop desktop_;
  std::function<bool()> closeGuard_;
  std::function<void()> firstPaintWork_;
  // The window's states, through the window manager.
  x11::WindowManagerHints hints_;
  bool paintSeen_ = false;
  bool started_ = false;  // what waited for the first paint has run
  bool closeConfirmed_ = false;
  // Buttons pressed and released on this window, read from the X events,
  // oldest first, until the toolkit hands them over.
  x11::PointerButtons buttons_;
  std::deque<x11::ButtonChange> buttonChanges_;
  Point lastMove_;  // where the last pointer move was handed on
};

}  // namespace clavo::runtime
