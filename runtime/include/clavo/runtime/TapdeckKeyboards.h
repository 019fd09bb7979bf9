#pragma once
// The runtime window's keyboard as files and streams: the keyboard file in
// use, loads from files and from a client's binary or text form, and the
// keyboard saved to those forms.
#include <functional>
#include <optional>
#include <string>

#include "clavo/platform/CodePage.h"

namespace clavo::runtime {

class TfrmTapdeck;
struct TapdeckServices;

class TapdeckKeyboards {
 public:
  TapdeckKeyboards(TfrmTapdeck& window, const TapdeckServices& services);

  const std::string& KeyboardFile() const { return keyboardFile_; }
  // Loads the file unless it is the one in use (or the window is not made
  // yet). False when the name names no file (the empty name included),
  // also when it is the one in use and its load found none.
  bool SetKeyboardFile(const std::string& name);
  // False when no file of that name exists.
  bool LoadKeyboardFile(const std::string& fileName);
  std::string GetKeyboardAsBinary();
  // The keyboard in its text form, code-page text like the file.
  AnsiString GetKeyboardAsText();
  void SetKeyboardAsBinary(const std::string& bytes);
  void SetKeyboardAsText(const AnsiString& text);
  // Runs `load` (one of the loads above) for an automation client: a
  // script language without an engine is then the load's error, raised
  // once the keyboard is in place, instead of the user's error box.
  void LoadForClient(const std::function<void()>& load);
  // Takes a loaded keyboard's script problem for the client whose load
  // runs; false when none runs.
  bool KeepForClient(std::optional<std::string>& problem);
  // The keyboard file of the start; one that cannot be read is reported
  // (error box and printError) and the start goes on.
  void LoadStartKeyboard(const std::string& fileName);

 private:
  TfrmTapdeck& window_;
  const TapdeckServices& s_;
  std::string keyboardFile_;
  // Whether the load of keyboardFile_ found a file.
  bool keyboardFileFound_ = true;
  // While a client's load runs: the script problem it is to be told.
  std::optional<std::string>* clientLoadProblem_ = nullptr;
};

}  // namespace clavo::runtime
