/*
 * The recording window is split into a surface, a tray and a desktop port. All three write to one
 * CallLog that they reach through a pointer they do not own. RecordingWindowPorts owns that log
 * and the three ports, and hands them out together through ports(). The desktop's placement
 * overlay does not finish inside the call: startPlacementOverlay stores the callback, and the test
 * later ends the overlay with closeOverlay.
 */
#pragma once
// The window ports for tests: each keeps the state a real window would
// have and logs the calls that have no state into one log they share, so a
// test sees the order of calls across the ports.
#include <array>
#include <string>
#include <vector>

#include "clavo/runtime/WindowPorts.h"

namespace clavo::runtime {

using CallLog = std::vector<std::string>;

class RecordingSurface : public SurfacePort {
 public:
  // The log is not owned; it must outlive the port, as RecordingWindowPorts arranges.
  explicit RecordingSurface(CallLog* log) : log_(log) {}

  Rect bounds() const override { return rect; }
  void setBounds(const Rect& r) override { rect = r; }
  void setShape(const Region* s) override { shape = s ? std::optional<Region>(*s) : std::nullopt; }
  void setOpacity(uint8_t a) override { alpha = a; }
  void showWithoutActivating() override {
    visible = true;
    log_->push_back("show");
  }
  void hide() override {
    visible = false;
    log_->push_back("hide");
  }
  void raiseToTop() override { log_->push_back("raise"); }
  bool isVisible() const override { return visible; }
  void invalidate(const Rect&) override {}
  uintptr_t handle() const override { return ownHandle; }
  void setTimer(TapdeckTimer t, bool enabled, int intervalMs) override {
    timerEnabled[size_t(t)] = enabled;
    timerInterval[size_t(t)] = intervalMs;
  }
  void closeWindow() override { log_->push_back("close"); }

  Rect rect{0, 0, 262, 6};
  std::optional<Region> shape;
  uint8_t alpha = 255;
  bool visible = false;
  std::array<bool, 3> timerEnabled{};
  std::array<int, 3> timerInterval{};
  uintptr_t ownHandle = 99;

 private:
  CallLog* log_;
};

class RecordingTray : public TrayPort {
 public:
  explicit RecordingTray(CallLog* log) : log_(log) {}

  void addTrayIcon() override { trayIcon = true; }
  void removeTrayIcon() override { trayIcon = false; }
  void setShowHideItems(bool s, bool h) override {
    showItem = s;
    hideItem = h;
  }
  void setPageMenu(const std::vector<std::string>& names) override { pageMenu = names; }
  void popupTrayMenu() override { log_->push_back("popup"); }

  bool trayIcon = false;
  bool showItem = false, hideItem = true;
  std::vector<std::string> pageMenu;

 private:
  CallLog* log_;
};

class RecordingDesktop : public DesktopPort {
 public:
  // `surface`: whose timers the overlay sees.
  RecordingDesktop(CallLog* log, const RecordingSurface* surface) : log_(log), surface_(surface) {}

  void openMessageBox(const std::string& text) override { boxes.push_back(text); }
  void setMessageBoxText(const std::string& text) override { boxes.back() = text; }
  // The snapshot reads the surface given at construction, so that surface must outlive the
  // desktop.
  void startPlacementOverlay(std::function<void(std::optional<Point>)> placed) override {
    log_->push_back("overlay");
    overlayTimersSeen = surface_->timerEnabled;
    placed_ = std::move(placed);
  }
  // The overlay counts as up from startPlacementOverlay until closeOverlay takes the stored
  // callback.
  bool overlayUp() const { return bool(placed_); }
  // The user releases a button at `p` on the overlay (nothing: Esc).
  void closeOverlay(std::optional<Point> p) {
    // The callback is moved out and the slot cleared before it runs. An overlay started from
    // inside the callback then keeps its new callback, and a second closeOverlay with no overlay
    // up does nothing.
    auto placed = std::move(placed_);
    placed_ = nullptr;
    if (placed) placed(p);
  }
  std::optional<std::string> askKeyboardFile() override {
    log_->push_back("ask");
    return chosenFile;
  }
  StartResult startProgram(const std::string& operation, const std::string& file,
                           const std::vector<std::string>& args, const std::string& directory) override {
    started.push_back({operation, file, args, directory});
    return startResult;
  }
  uintptr_t foregroundWindow() const override { return foreground; }
  void activateWindow(uintptr_t w) override {
    foreground = w;
    log_->push_back("activate " + std::to_string(w));
  }

  struct Started {
    std::string operation, file;
    std::vector<std::string> arguments;
    std::string directory;
  };

  std::vector<std::string> boxes;
  std::array<bool, 3> overlayTimersSeen{};
  std::optional<std::string> chosenFile;
  std::vector<Started> started;
  StartResult startResult = StartResult::Started;
  uintptr_t foreground = 0;

 private:
  CallLog* log_;
  const RecordingSurface* surface_;
  std::function<void(std::optional<Point>)> placed_;
};

// The three recording ports of one window with their shared log.
struct RecordingWindowPorts {
  // Declared first, so it is built before the ports that point at it and destroyed after them.
  CallLog calls;
  RecordingSurface surface{&calls};
  RecordingTray tray{&calls};
  RecordingDesktop desktop{&calls, &surface};

  RecordingWindowPorts() = default;
  // The ports point at this object's own log and surface, so a copy would still write into the
  // original.
  RecordingWindowPorts(const RecordingWindowPorts&) = delete;
  RecordingWindowPorts& operator=(const RecordingWindowPorts&) = delete;
  // The pointers stay valid for as long as this object lives.
  WindowPorts ports() { return {&surface, &tray, &desktop}; }
  // Back to the state of a new window.
  void reset() {
    calls.clear();
    // Each port is replaced by assignment in its own member, so pointers already handed out by
    // ports() keep working and see the fresh state. The desktop is rebuilt last, again pointing at
    // the same surface.
    surface = RecordingSurface(&calls);
    tray = RecordingTray(&calls);
    desktop = RecordingDesktop(&calls, &surface);
  }
};

}  // namespace clavo::runtime
