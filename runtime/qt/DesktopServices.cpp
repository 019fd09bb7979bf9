/*
 * Builds the set of desktop services a runtime window runs on. It owns each backend and hands out
 * pointers to them, so it must stay alive while any services it returned are in use. The input
 * sink opens its X11 connection through a factory on first need.
 */
#include "DesktopServices.h"


#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/FileRead.h"

namespace clavo::runtime {

bool KeyboardFileExists(const std::string& file) { return nameExists(file); }

// Opens its own X11 keyboard-state connection.
DesktopServices::DesktopServices() : DesktopServices(x11::X11KeyboardState::open()) {}

DesktopServices::DesktopServices(std::unique_ptr<KeyboardState> keyboardState)
    : keyboardState_(std::move(keyboardState)),
      inputSink_([]() -> std::unique_ptr<InputSink> { return x11::X11InputSink::open(); }) {}

DesktopServices::~DesktopServices() = default;

TapdeckServices DesktopServices::servicesFor(WindowPorts ports, TapdeckVariant variant) {
  // Every pointer refers to a member of this object, and ports are copied in as given.
  TapdeckServices services;
  services.variant = variant;
  services.ports = ports;
  services.screens = &screens_;
  services.keyboardState = keyboardState_.get();
  services.inputSink = &inputSink_;
  services.clock = &clock_;
  services.files = &files_;
  services.fileExists = KeyboardFileExists;
  services.host.measurer = &textMeasurer_;
  services.host.player = &sound_;
  services.host.beeper = &beeper_;
  // The held repeating key is sent again by the keyboard's SendRepeat.
  services.sendRepeat = [](model::TqnKBKeyboard& keyboard, int count) { keyboard.Sender().SendRepeat(count); };
  return services;
}

}  // namespace clavo::runtime
