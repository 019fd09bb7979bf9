/*
 * Every WindowPort call is kept in public fields that a test presets and then checks. Calls that
 * set state write fields such as rect, shape, alpha, visible and the timer arrays. Show, hide,
 * raise, popup, overlay, ask, close and activate append a word to `calls`, so their order can be
 * asserted. Queries hand back what the test put in chosenFile, overlayPoint, startResult and
 * foreground.
 */
#pragma once
// WindowPort for tests: keeps the state a real window would have and logs
// the calls that have no state.
#include <array>
#include <string>
#include <vector>

#include "clavo/runtime/WindowPort.h"

namespace clavo::runtime {

class RecordingWindowPort : public WindowPort {
 public:
  Rect bounds() const override { return rect; }
  void setBounds(const Rect& r) override { rect = r; }
  void setShape(const Region* s) override { shape = s ? std::optional<Region>(*s) : std::nullopt; }
  void setOpacity(uint8_t a) override { alpha = a; }
  void showWithoutActivating() override {
    visible = true;
    calls.push_back("show");
  }
  void hide() override {
    visible = false;
    calls.push_back("hide");
  }
  void raiseToTop() override { calls.push_back("raise"); }
  bool isVisible() const override { return visible; }
  void invalidate(const Rect&) override { ++invalidations; }
  void setTimer(TapdeckTimer t, bool enabled, int intervalMs) override {
    // Both arrays have three entries and are indexed by the timer's integer value.
    timerEnabled[size_t(t)] = enabled;
    timerInterval[size_t(t)] = intervalMs;
  }
  void addTrayIcon() override { trayIcon = true; }
  void removeTrayIcon() override { trayIcon = false; }
  void setShowHideItems(bool s, bool h) override {
    showItem = s;
    hideItem = h;
  }
  void setPageMenu(const std::vector<std::string>& names) override { pageMenu = names; }
  void popupTrayMenu() override { calls.push_back("popup"); }
  void openMessageBox(const std::string& text) override { boxes.push_back(text); }
  // This rewrites the most recently opened box, so a test sees each box's latest text; an
  // openMessageBox must come first.
  void setMessageBoxText(const std::string& text) override { boxes.back() = text; }
  std::optional<Point> runPlacementOverlay() override {
    calls.push_back("overlay");
    // Copies the timer switches as they stand when the overlay runs, so a test can check which
    // timers the window stopped around placement.
    overlayTimersSeen = timerEnabled;
    return overlayPoint;
  }
  std::optional<std::string> askKeyboardFile() override {
    calls.push_back("ask");
    return chosenFile;
  }
  StartResult startProgram(const std::string& operation, const std::string& file,
                           const std::vector<std::string>& args, const std::string& directory) override {
    // Each launch is recorded with all four arguments; the preset startResult is returned so a
    // test can choose what the window gets back.
    started.push_back({operation, file, args, directory});
    return startResult;
  }
  void closeWindow() override { calls.push_back("close"); }
  uintptr_t foregroundWindow() const override { return foreground; }
  void activateWindow(uintptr_t w) override {
    foreground = w;
    // The handle goes into the log entry, so the order of activations and the window they named
    // both show in `calls`.
    calls.push_back("activate " + std::to_string(w));
  }
  uintptr_t handle() const override { return ownHandle; }

  struct Started {
    std::string operation, file;
    std::vector<std::string> arguments;
    std::string directory;
  };

  Rect rect{0, 0, 262, 6};
  std::optional<Region> shape;
  uint8_t alpha = 255;
  bool visible = false;
  int invalidations = 0;
  std::array<bool, 3> timerEnabled{};
  std::array<int, 3> timerInterval{};
  std::array<bool, 3> overlayTimersSeen{};
  bool trayIcon = false;
  bool showItem = false, hideItem = true;
  std::vector<std::string> pageMenu;
  std::vector<std::string> boxes;
  std::optional<Point> overlayPoint;
  std::optional<std::string> chosenFile;
  std::vector<Started> started;
  StartResult startResult = StartResult::Started;
  std::vector<std::string> calls;
  uintptr_t foreground = 0;
  // This is non-zero while foreground starts at 0, so the window's own handle can be told apart
  // from the initial foreground value.
  uintptr_t ownHandle = 99;
};

}  // namespace clavo::runtime
