/*
 * Carries out the members scripts call on the window: closing pages, reading and setting the
 * active page of a named page control, and starting programs. Controls are found by name on the
 * current keyboard and narrowed by a dynamic cast; with no keyboard, an unknown name or another
 * kind of control, setters do nothing and getters give -1 or an empty name. Bindings come from the
 * shared services when they hold some, otherwise from the set given through SetOwnBindings, which
 * must then come first.
 */
#include "clavo/runtime/TapdeckScriptMembers.h"

#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/runtime/ScriptEventBindings.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

using model::TControl;

namespace {

// Null for a null pointer and for any control that is not a page control.
model::TqnKBPageControl* asPageControl(TControl* c) { return dynamic_cast<model::TqnKBPageControl*>(c); }

}  // namespace

TapdeckScriptMembers::TapdeckScriptMembers(TfrmTapdeck& window, const TapdeckServices& services)
    : window_(window), s_(services) {}

TapdeckScriptMembers::~TapdeckScriptMembers() = default;

EventNameBindings& TapdeckScriptMembers::Bindings() { return s_.bindings ? *s_.bindings : *ownBindings_; }

void TapdeckScriptMembers::SetOwnBindings(std::unique_ptr<ScriptEventBindings> bindings) {
  ownBindings_ = std::move(bindings);
}

void TapdeckScriptMembers::ClosePage() {
  // Acts on the keyboard's global page control, not on a named one.
  if (model::TqnKBKeyboard* keyboard = window_.Keyboard())
    if (model::TqnKBPageControl* pc = keyboard->GlobalPageControl()) pc->GoBack();
}

TControl* TapdeckScriptMembers::GetControl(const std::string& name) const {
  model::TqnKBKeyboard* keyboard = window_.Keyboard();
  return keyboard ? keyboard->FindControl(name) : nullptr;
}

void TapdeckScriptMembers::PageControlClose(const std::string& name) {
  if (auto* pc = asPageControl(GetControl(name))) pc->GoBack();
}
int TapdeckScriptMembers::PageControlPageCount(const std::string& name) const {
  auto* pc = asPageControl(GetControl(name));
  // -1 tells the caller there is no such page control, apart from one that has zero pages.
  return pc ? pc->PageCount() : -1;
}
int TapdeckScriptMembers::GetPageControlPageIndex(const std::string& name) const {
  auto* pc = asPageControl(GetControl(name));
  return pc ? pc->GetActivePageIndex() : -1;
}
void TapdeckScriptMembers::SetPageControlPageIndex(const std::string& name, int index) {
  if (auto* pc = asPageControl(GetControl(name))) pc->SetActivePageIndex(index);
}
std::string TapdeckScriptMembers::GetPageControlPageName(const std::string& name) const {
  auto* pc = asPageControl(GetControl(name));
  return pc ? pc->GetActivePageName() : std::string();
}
void TapdeckScriptMembers::SetPageControlPageName(const std::string& name, const std::string& pageName) {
  if (auto* pc = asPageControl(GetControl(name))) pc->SetActivePageName(pageName);
}

void TapdeckScriptMembers::ShellExecute(const std::string& operation, AnsiView fileName, AnsiView parameters,
                                        AnsiView directory) {
  // Does nothing when the settings forbid running programs or no file is named; the script gets no
  // error for either.
  if (!window_.Settings().ExecuteAllowed() || fileName.bytes().empty()) return;
  // Scripts give code-page text; names and arguments leave for the system
  // in UTF-8. The split looks only at ASCII quotes and blanks, which both
  // encodings write alike, so the line is converted whole.
  const std::string file = ansiToUtf8(fileName);
  const std::vector<std::string> arguments = SplitCommandLine(ansiToUtf8(parameters));
  // A start returns quietly; each failure throws, with the file's UTF-8 name in the message, so
  // the script sees it as its own error.
  switch (s_.ports.desktop->startProgram(operation, file, arguments, ansiToUtf8(directory))) {
    case DesktopPort::StartResult::Started: return;
    case DesktopPort::StartResult::NotFound: throw Exception(formatMessage("File not found: %s", {file}));
    case DesktopPort::StartResult::Failed: throw Exception(formatMessage("Cannot start %s", {file}));
  }
}

}  // namespace clavo::runtime
