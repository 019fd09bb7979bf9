#pragma once
// The runtime window's tray icon: what each click runs (the SysTray
// settings) and the menu of the keyboard's global pages.
#include <cstdint>
#include <string>

namespace clavo::runtime {

class TfrmTapdeck;
struct TapdeckServices;

enum class TrayClick { Left, Double, Right };

class TapdeckTray {
 public:
  TapdeckTray(TfrmTapdeck& window, const TapdeckServices& services);

  void WMTrayIcon(TrayClick click);
  void RunTrayFunc(uint8_t func);
  void SelectPageClick(const std::string& pageName);
  // The tray menu's pages: those of the keyboard's global page control.
  void BuildPageMenu();

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
};

}  // namespace clavo::runtime
