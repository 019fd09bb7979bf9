#pragma once
// The real services a runtime window is built with on the X11 desktop:
// keystrokes through XTest (connected when first needed), lock keys through
// XKB, the key sound through PulseAudio, text measured in Qt's fonts (what
// auto-sized labels size themselves by), the beep through the X bell, Qt's
// screens, the keyboard files and the steady clock: the program's host
// (TapdeckServices::host) comes from here. The runtime program and the
// logon library each hold one while their window lives; it must outlive the
// window, which releases held keys through it.
#include <memory>
#include <string>

#include "QtScreens.h"
#include "clavo/platform/LazyInputSink.h"
#include "clavo/pulse/PulseSoundPlayer.h"
#include "clavo/qt/QtTextMeasurer.h"
#include "clavo/runtime/KeyboardFilesPort.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/x11/X11Beeper.h"
#include "clavo/x11/X11InputSink.h"
#include "clavo/x11/X11KeyboardState.h"

namespace clavo::runtime {

// Whether something is there under a keyboard file's name: the reading
// then tells a keyboard from what is no file to read (a folder, a FIFO, a
// chain of links that never ends) with a clear error.
bool KeyboardFileExists(const std::string& file);

class DesktopServices {
 public:
  // The application object must exist. The lock keys are read over
  // `keyboardState` when given (a program may have opened it already),
  // else over a connection opened here.
  DesktopServices();
  explicit DesktopServices(std::unique_ptr<KeyboardState> keyboardState);
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  // The services of a window shown through `ports`; no registry.
  TapdeckServices servicesFor(WindowPorts ports, TapdeckVariant variant);

  // Opens the way keystrokes go, which otherwise waits for the first one.
  void prepareInput() { inputSink_.prepare(); }
  // The keyboard files the windows read through.
  ModelKeyboardFiles& files() { return files_; }

 private:
  pulse::PulseSoundPlayer sound_;
  qt::QtTextMeasurer textMeasurer_;
  x11::X11Beeper beeper_;
  std::unique_ptr<KeyboardState> keyboardState_;
  LazyInputSink inputSink_;
  ModelKeyboardFiles files_;
  QtScreens screens_;
  SteadyClock clock_;
};

}  // namespace clavo::runtime
