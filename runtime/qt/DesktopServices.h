#pragma once
// The real services a runtime window is built with on the X11 desktop:
// keystrokes through XTest, lock keys through XKB, the key sound through
// PulseAudio, Qt's screens, the keyboard files and the steady clock. The
// runtime program and the logon library each hold one while their window
// lives; it must outlive the window, which releases held keys through it.
#include <memory>
#include <string>

#include "QtScreens.h"
#include "clavo/pulse/PulseSoundPlayer.h"
#include "clavo/runtime/KeyboardFiles.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/x11/X11InputSink.h"
#include "clavo/x11/X11KeyboardState.h"

namespace clavo::runtime {

// Whether a keyboard file names a regular file that is there.
bool KeyboardFileExists(const std::string& file);

class DesktopServices {
 public:
  // Becomes the keyboards' key sound player.
  DesktopServices();
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  // The services of a window shown in `port`; no registry.
  TapdeckServices servicesFor(WindowPort& port, TapdeckVariant variant);

 private:
  pulse::PulseSoundPlayer sound_;
  std::unique_ptr<x11::X11KeyboardState> keyboardState_;
  std::unique_ptr<x11::X11InputSink> inputSink_;
  std::unique_ptr<KeyboardFiles> files_;
  QtScreens screens_;
  SteadyClock clock_;
};

}  // namespace clavo::runtime
