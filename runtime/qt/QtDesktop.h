#pragma once
// The desktop services of the runtime window: the script message box (one
// at a time, kept on its screen), the click-to-place overlay, the "Open
// keyboard" dialog, programs started for scripts, and the desktop's active
// window.
#include <QObject>
#include <QPointer>

#include "WindowParts.h"
#include "clavo/runtime/WindowPorts.h"
#include "clavo/x11/WindowManagerHints.h"

class QDialog;
class QMessageBox;

namespace clavo::runtime {

class QtDesktop final : public QObject, public DesktopPort {
 public:
  explicit QtDesktop(LogicRunner run);
  ~QtDesktop() override;

  void openMessageBox(const std::string& text) override;
  void setMessageBoxText(const std::string& text) override;
  void startPlacementOverlay(std::function<void(std::optional<Point>)> placed) override;
  std::optional<std::string> askKeyboardFile() override;
  StartResult startProgram(const std::string& operation, const std::string& file,
                           const std::vector<std::string>& arguments, const std::string& directory) override;
  uintptr_t foregroundWindow() const override;
  void activateWindow(uintptr_t window) override;

 private:
  void keepMessageBoxOnScreen();

  LogicRunner run_;
  QPointer<QMessageBox> messageBox_;
  QPointer<QDialog> overlay_;
  mutable x11::WindowManagerHints hints_;
};

}  // namespace clavo::runtime
