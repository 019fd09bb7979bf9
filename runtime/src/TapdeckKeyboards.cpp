#include "clavo/runtime/TapdeckKeyboards.h"

#include "clavo/platform/Error.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

TapdeckKeyboards::TapdeckKeyboards(TfrmTapdeck& window, const TapdeckServices& services)
    : window_(window), s_(services) {}

bool TapdeckKeyboards::SetKeyboardFile(const std::string& name) {
  if (!window_.Keyboard()) return true;
  // The name in use is not loaded again, but a client asking for it again
  // still learns whether it named a file.
  if (name == keyboardFile_) return keyboardFileFound_;
  keyboardFile_ = name;
  // A damaged file that throws was still found.
  keyboardFileFound_ = true;
  keyboardFileFound_ = LoadKeyboardFile(keyboardFile_);
  return keyboardFileFound_;
}

bool TapdeckKeyboards::LoadKeyboardFile(const std::string& fileName) {
  return s_.files && window_.Keyboard() && s_.files->LoadKeyboardFile(*window_.Keyboard(), fileName);
}

std::string TapdeckKeyboards::GetKeyboardAsBinary() {
  return s_.files && window_.Keyboard() ? s_.files->SaveToBinaryString(*window_.Keyboard()) : std::string();
}
AnsiString TapdeckKeyboards::GetKeyboardAsText() {
  return s_.files && window_.Keyboard() ? AnsiString(s_.files->SaveToTextString(*window_.Keyboard())) : AnsiString();
}
void TapdeckKeyboards::SetKeyboardAsBinary(const std::string& bytes) {
  if (s_.files && window_.Keyboard()) s_.files->LoadFromBinaryString(*window_.Keyboard(), bytes);
}
void TapdeckKeyboards::SetKeyboardAsText(const AnsiString& text) {
  if (s_.files && window_.Keyboard()) s_.files->LoadFromTextString(*window_.Keyboard(), text.bytes());
}

void TapdeckKeyboards::LoadForClient(const std::function<void()>& load) {
  std::optional<std::string> problem;
  struct Scope {
    std::optional<std::string>*& slot;
    ~Scope() { slot = nullptr; }
  } scope{clientLoadProblem_ = &problem};
  load();
  if (problem) throw Exception(*problem);
}

bool TapdeckKeyboards::KeepForClient(std::optional<std::string>& problem) {
  if (!clientLoadProblem_) return false;
  *clientLoadProblem_ = std::move(problem);
  return true;
}

void TapdeckKeyboards::LoadStartKeyboard(const std::string& fileName) {
  try {
    LoadKeyboardFile(fileName);
  } catch (const std::exception& e) {
    // The start goes on with an empty keyboard and the user's settings;
    // the reason shows in the error box and on standard error.
    if (s_.printError) s_.printError(e.what());
    window_.ScriptErrors().ReportScriptProblem(e.what());
  }
}

}  // namespace clavo::runtime
