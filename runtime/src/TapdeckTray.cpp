/*
 * Answers tray icon clicks and fills the tray's page menu. Each click kind maps to a function
 * number chosen in the settings, and RunTrayFunc carries it out on the window; stfNone and unknown
 * numbers do nothing.
 */
#include "clavo/runtime/TapdeckTray.h"

#include <vector>

#include "clavo/model/keyboard/PageControl.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

TapdeckTray::TapdeckTray(TfrmTapdeck& window, const TapdeckServices& services) : window_(window), s_(services) {}

void TapdeckTray::WMTrayIcon(TrayClick click) {
  const TapdeckSettings& settings = window_.Settings();
  switch (click) {
    case TrayClick::Left: RunTrayFunc(settings.SysTrayLClick()); break;
    case TrayClick::Double: RunTrayFunc(settings.SysTrayDblClick()); break;
    case TrayClick::Right: RunTrayFunc(settings.SysTrayRClick()); break;
  }
}

void TapdeckTray::RunTrayFunc(uint8_t func) {
  switch (func) {
    case stfMenu:
      // The menu pops up only while the settings allow it.
      if (window_.Settings().MenuOn()) s_.ports.tray->popupTrayMenu();
      break;
    case stfShow:
      // Toggles by the surface's visibility, so a click shows a hidden keyboard and hides a shown
      // one.
      if (s_.ports.surface->isVisible())
        window_.HideKeyboard();
      else
        window_.ShowKeyboard();
      break;
    case stfAnywhere: window_.Settings().SetPosition(kpAnywhere); break;
    case stfMoveable: window_.Settings().SetPosition(kpMoveable); break;
    case stfClose: window_.Close(); break;
    default: break;
  }
}

void TapdeckTray::SelectPageClick(const std::string& pageName) {
  if (model::TqnKBKeyboard* keyboard = window_.Keyboard()) keyboard->SetActivePageName(pageName);
}

void TapdeckTray::BuildPageMenu() {
  std::vector<std::string> names;
  if (model::TqnKBKeyboard* keyboard = window_.Keyboard())
    if (model::TqnKBPageControl* pc = keyboard->GlobalPageControl())
      for (model::TqnKBPage* page : pc->Pages()) names.push_back(page->Name());
  // With no keyboard or no global page control the menu is given an empty list.
  s_.ports.tray->setPageMenu(names);
}

}  // namespace clavo::runtime
