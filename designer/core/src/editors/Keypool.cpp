/*
 * Keeps a pool of ready-made keyboard objects in a design-mode keyboard and lets the user pick one
 * of them to place elsewhere. The keyboard is built on first use and filled from fileName_ by
 * Load. Clicking a control selects it, shows a selected key as pressed, opens the page that key
 * selects, and switches the design tool to dtKeypool through the setTool callback. Clicking the
 * surface clears the selection and gives the tool back to dtSelect.
 */
#include "clavo/designer/editors/Keypool.h"

#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;

Keypool::Keypool(std::function<TDesignTool()> tool, std::function<void(TDesignTool)> setTool,
                 const ProgramHost* host)
    : tool_(std::move(tool)), setTool_(std::move(setTool)), host_(host) {}

Keypool::~Keypool() = default;

// Builds the keyboard on the first call only, so every caller after that gets the same keyboard
// and keyboard_ is never null again.
TqnKBKeyboard& Keypool::GetKeyboard() {
  if (!keyboard_) {
    keyboard_ = std::make_unique<TqnKBKeyboard>(nullptr);
    // The pool's objects are shown as in a design window: a click picks one
    // and types nothing.
    keyboard_->SetDesigning(true);
    keyboard_->SetServices(host_);
    // Keeps the keyboard's own width and height and moves it to the origin.
    keyboard_->SetBounds(0, 0, keyboard_->Width(), keyboard_->Height());
  }
  return *keyboard_;
}

void Keypool::Load(DesignerUi& ui) {
  TqnKBKeyboard& keyboard = GetKeyboard();
  try {
    // Old files are converted only when the user agrees.
    const ImportConfirm confirm = [&ui](std::string_view message) {
      return ui.MessageBox(std::string(message), BoxKind::Confirm, BoxButtons::YesNo) == BoxAnswer::Yes;
    };
    // KeyboardLoaded runs only when the loader returns true; on a false result the earlier
    // selection stays.
    if (LoadKeyboardFileDesigner(keyboard, fileName_, nullptr, confirm)) KeyboardLoaded();
  } catch (const Exception& e) {
    // An exception whose message is exactly "Close" is dropped without a box; any other message is
    // shown in an error box.
    if (e.message() != "Close")
      ui.MessageBox("Error opening keypool file:\r\n" + e.message(), BoxKind::Error, BoxButtons::Ok);
  }
}

void Keypool::KeyboardLoaded() { selected_ = nullptr; }

void Keypool::PoolControlClick(TControl* sender) {
  // Senders that are neither a pool control nor a surface return here and change nothing.
  const bool isControl = dynamic_cast<TqnKBControl*>(sender) != nullptr;
  if (!isControl && !dynamic_cast<TqnKBSurface*>(sender)) return;
  // The old key is released before the selection changes, so only one key in the pool is shown
  // pressed at a time.
  if (auto* key = dynamic_cast<TqnKBKey*>(selected_.get())) key->SetKeyState(ksReleased);
  if (isControl) {
    selected_ = static_cast<TqnKBControl*>(sender);
    setTool_(dtKeypool);
  } else {
    selected_ = nullptr;
    // The tool goes back to dtSelect only if the pool's own tool is active, so a tool the user
    // picked elsewhere is kept.
    if (tool_() == dtKeypool) setTool_(dtSelect);
  }
  if (auto* key = dynamic_cast<TqnKBKey*>(selected_.get())) {
    key->SetKeyState(ksPressed);
    // A selected key that selects a page has that page activated, so the pool shows the page the
    // key leads to.
    if (TqnKBPage* page = key->SelectPage()) page->Activate();
  }
}

// Passes the pool's keyboard as the sender rather than resetting fields directly, so a pressed key
// is released and the tool reverted by the same steps a click uses.
void Keypool::ClearSelection() { PoolControlClick(&GetKeyboard()); }

}  // namespace clavo::designer
