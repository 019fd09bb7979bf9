#pragma once
// A settings target that keeps the values and logs every setter call, so a
// test sees which settings a pass applied and in what order.
#include <string>
#include <vector>

#include "clavo/runtime/SettingsTarget.h"

namespace clavo::runtime::testing {

class FakeSettingsTarget : public SettingsTarget {
 public:
  int GetBlend() const override { return blend; }
  void SetBlend(int v) override { log("Blend", v), blend = v; }
  bool AllowExecute() const override { return allowExecute; }
  void SetAllowExecute(bool v, bool cmd) override {
    log(cmd ? "AllowExecute(cmd)" : "AllowExecute", v);
    allowExecute = v;
    if (!cmd) storedAllowExecute = v;
  }
  bool StoredAllowExecute() const override { return storedAllowExecute; }
  bool MenuOn() const override { return menuOn; }
  void SetMenuOn(bool v) override { log("MenuOn", v), menuOn = v; }
  uint8_t Position() const override { return position; }
  void SetPosition(uint8_t v) override { log("Position", v), position = v; }
  uint8_t MoveMode() const override { return moveMode; }
  void SetMoveMode(uint8_t v) override { log("MoveMode", v), moveMode = v; }
  int Left() const override { return left; }
  int Top() const override { return top; }
  void SetLeft(int v) override { log("Left", v), left = v; }
  void SetTop(int v) override { log("Top", v), top = v; }
  void SetDragArmed(bool v) override { log("DragArmed", v); }
  bool SoundOn() const override { return soundOn; }
  void SetSoundOn(bool v) override { log("SoundOn", v), soundOn = v; }
  bool TranslateNumPad() const override { return translateNumPad; }
  void SetTranslateNumPad(bool v) override { log("TranslateNumPad", v), translateNumPad = v; }
  uint32_t Wait() const override { return wait; }
  void SetWait(uint32_t v) override { log("Wait", int64_t(v)), wait = v; }
  uint8_t SysTrayLClick() const override { return trayL; }
  uint8_t SysTrayDblClick() const override { return trayD; }
  uint8_t SysTrayRClick() const override { return trayR; }
  void SetSysTrayLClick(uint8_t v) override { log("SysTrayLClick", v), trayL = v; }
  void SetSysTrayDblClick(uint8_t v) override { log("SysTrayDblClick", v), trayD = v; }
  void SetSysTrayRClick(uint8_t v) override { log("SysTrayRClick", v), trayR = v; }
  void SetPageIndex(int v) override { log("PageIndex", v); }
  void SetPageName(const std::string& v) override { calls.push_back("PageName " + v); }

  void log(const char* what, int64_t v) { calls.push_back(std::string(what) + " " + std::to_string(v)); }

  int blend = 255;
  bool allowExecute = false, storedAllowExecute = false, menuOn = true;
  uint8_t position = 5, moveMode = 0;
  int left = 0, top = 0;
  bool soundOn = false, translateNumPad = true;
  uint32_t wait = 0;
  uint8_t trayL = 0, trayD = 0, trayR = 1;
  std::vector<std::string> calls;
};

}  // namespace clavo::runtime::testing
