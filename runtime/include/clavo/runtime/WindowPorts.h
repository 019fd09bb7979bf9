#pragma once
// What the runtime window's logic needs of the desktop, by concern: the
// surface (the desktop window that shows the keyboard: bounds, shape,
// opacity, never-activated showing, its timers), the tray icon with its
// menu, and the rest of the desktop (message boxes, the click-to-place
// overlay, the file dialog, starting programs, the active window). The Qt
// window implements them; the recording fakes stand in for them in tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clavo/platform/BandedRegion.h"
#include "clavo/platform/Geometry.h"

namespace clavo::runtime {

enum class TapdeckTimer { Poll = 0, KeyRepeat = 1, Keyboard = 2 };

class SurfacePort {
 public:
  virtual ~SurfacePort() = default;

  // Screen coordinates; the window has no frame, so they are also the
  // client area's.
  virtual Rect bounds() const = 0;
  virtual void setBounds(const Rect& r) = 0;
  // The visible part in window coordinates; null: the whole window.
  virtual void setShape(const Region* shape) = 0;
  virtual void setOpacity(uint8_t alpha) = 0;
  // Shown on top of other windows without taking the focus.
  virtual void showWithoutActivating() = 0;
  virtual void hide() = 0;
  virtual void raiseToTop() = 0;
  virtual bool isVisible() const = 0;
  // A part of the window (window coordinates) needs painting.
  virtual void invalidate(const Rect& r) = 0;
  // This window's own handle.
  virtual uintptr_t handle() const = 0;

  virtual void setTimer(TapdeckTimer timer, bool enabled, int intervalMs) = 0;

  // The window closes and the program ends.
  virtual void closeWindow() = 0;
};

class TrayPort {
 public:
  virtual ~TrayPort() = default;

  virtual void addTrayIcon() = 0;
  virtual void removeTrayIcon() = 0;
  // Which of "&Show" and "&Hide" the tray menu offers.
  virtual void setShowHideItems(bool showVisible, bool hideVisible) = 0;
  // The "Select &page" submenu: one item a page; hidden when empty.
  virtual void setPageMenu(const std::vector<std::string>& pageNames) = 0;
  virtual void popupTrayMenu() = 0;
};

class DesktopPort {
 public:
  virtual ~DesktopPort() = default;

  // A message box with an OK button that does not block; the window calls
  // TapdeckScriptErrors::MessageBoxClosed when the user closes it. While one is
  // open the window replaces its text instead.
  virtual void openMessageBox(const std::string& text) = 0;
  virtual void setMessageBoxText(const std::string& text) = 0;

  // Shows the click-to-place overlay over the whole desktop and returns at
  // once; `placed` gets the released point in desktop coordinates, or
  // nothing when the overlay was closed otherwise (Esc), once it closes.
  virtual void startPlacementOverlay(std::function<void(std::optional<Point>)> placed) = 0;
  // The file chosen in the "Open keyboard" dialog; nothing when cancelled.
  virtual std::optional<std::string> askKeyboardFile() = 0;

  // Starts a program with an argument vector (never through a shell); a
  // file that is no program goes to the desktop's opener. Names, arguments
  // and folder are UTF-8. NotFound: neither
  // a program nor an opener was found.
  enum class StartResult { Started, NotFound, Failed };
  virtual StartResult startProgram(const std::string& operation, const std::string& file,
                                   const std::vector<std::string>& arguments, const std::string& directory) = 0;

  // The desktop's active window (0: none) and giving the activation back
  // to one, for the window the keyboard types into.
  virtual uintptr_t foregroundWindow() const = 0;
  virtual void activateWindow(uintptr_t window) = 0;
};

// The three ports of one window; none is owned.
struct WindowPorts {
  SurfacePort* surface = nullptr;
  TrayPort* tray = nullptr;
  DesktopPort* desktop = nullptr;
};

}  // namespace clavo::runtime
