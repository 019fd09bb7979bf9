#pragma once
// The designer's own files as one program run uses them: the system
// defaults (".def") and the options (".opt"), read at start from the
// user's or else the shipped ones and written at exit, and the debug log.
// A file that was damaged at start is reported and kept as it is.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/platform/CodePage.h"

namespace clavo::model {
class TqnKBDefaults;
}

namespace clavo::designer {

class TDesignerOptions;

// Runs a save at exit; a file that cannot be written keeps its old content,
// and the reason goes to standard error.
void SaveOrReport(const std::function<void()>& save);

// Whether the keypool was shown, and its file, when the session ends.
struct KeypoolChoice {
  bool shown = false;
  std::string file;
};

class DesignerProgramFiles {
 public:
  // debugLogPath "" for "Debug.txt" beside the ".def" file.
  DesignerProgramFiles(const std::string& programPath, const std::string& debugLogPath);
  ~DesignerProgramFiles();

  const std::string& ProgramPath() const { return programPath_; }
  const std::string& DefPath() const { return defPath_; }
  const std::string& OptPath() const { return optPath_; }
  model::TqnKBDefaults& SystemDefaults() { return *systemDefaults_; }
  TDesignerOptions& Options() { return *options_; }
  std::vector<AnsiString>& DebugLines() { return debugLines_; }

  // Reads the defaults and the options; the message of each failure goes to
  // report. Without the files the designer starts with empty ones.
  void Load(const std::function<void(const std::string& message)>& report);
  // Writes the defaults and the options, each unless it was damaged; the
  // options keep the keypool when they say so.
  void SaveSettings(const KeypoolChoice& keypool);
  // Appends the debug lines to the log; fails with the reason.
  void SaveDebugLog();

 private:
  std::string programPath_, defPath_, optPath_, shippedDefPath_, shippedOptPath_, debugLogPath_;
  std::unique_ptr<model::TqnKBDefaults> systemDefaults_;
  std::unique_ptr<TDesignerOptions> options_;
  std::vector<AnsiString> debugLines_;
  bool defLoaded_ = true, optLoaded_ = true;  // false: the file was damaged and is kept
};

}  // namespace clavo::designer
