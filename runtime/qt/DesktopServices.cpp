#include "DesktopServices.h"


#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/FileRead.h"

namespace clavo::runtime {

bool KeyboardFileExists(const std::string& file) { return nameExists(file); }

DesktopServices::DesktopServices() : DesktopServices(x11::X11KeyboardState::open()) {}

DesktopServices::DesktopServices(std::unique_ptr<KeyboardState> keyboardState)
    : keyboardState_(std::move(keyboardState)),
      inputSink_([]() -> std::unique_ptr<InputSink> { return x11::X11InputSink::open(); }) {
  model::TqnKBSound::SetPlayer(&sound_);
  model::TqnKBLabel::SetMeasurer(&textMeasurer_);
}

DesktopServices::~DesktopServices() {
  if (model::TqnKBSound::Player() == &sound_) model::TqnKBSound::SetPlayer(nullptr);
  if (model::TqnKBLabel::Measurer() == &textMeasurer_) model::TqnKBLabel::SetMeasurer(nullptr);
}

TapdeckServices DesktopServices::servicesFor(WindowPorts ports, TapdeckVariant variant) {
  TapdeckServices services;
  services.variant = variant;
  services.ports = ports;
  services.screens = &screens_;
  services.keyboardState = keyboardState_.get();
  services.inputSink = &inputSink_;
  services.clock = &clock_;
  services.files = &files_;
  services.fileExists = KeyboardFileExists;
  // The held repeating key is sent again by the keyboard's SendRepeat.
  services.sendRepeat = [](model::TqnKBKeyboard& keyboard, int count) { keyboard.Sender().SendRepeat(count); };
  return services;
}

}  // namespace clavo::runtime
