/*
 * Owns the designer program's file paths and its in-memory system defaults, options and debug
 * lines. The constructor works out every path from the program path. Load reads the defaults and
 * options from the user's files or the shipped ones and passes any errors to the caller's report
 * function. SaveSettings then writes back only what loaded without an error, so a file that failed
 * to read is not overwritten, and it prints any save failure instead of throwing.
 */
#include "clavo/designer/DesignerProgramFiles.h"

#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Diagnostics.h"

namespace clavo::designer {

// Errors derived from std::exception are printed and swallowed; any other exception passes on.
void SaveOrReport(const std::function<void()>& save) {
  try {
    save();
  } catch (const std::exception& e) {
    printDiagnostic("PadForge", e.what());
  }
}

DesignerProgramFiles::DesignerProgramFiles(const std::string& programPath, const std::string& debugLogPath)
    : programPath_(programPath),
      defPath_(DesignerFilePath(programPath, ".def")),
      optPath_(DesignerFilePath(programPath, ".opt")),
      shippedDefPath_(ShippedProgramFile(programPath, ".def")),
      shippedOptPath_(ShippedProgramFile(programPath, ".opt")),
      debugLogPath_(debugLogPath.empty() ? DesignerFolderFile(programPath, "Debug.txt") : debugLogPath),
      systemDefaults_(std::make_unique<model::TqnKBDefaults>(nullptr)),
      options_(std::make_unique<TDesignerOptions>(nullptr)) {
  systemDefaults_->SetName("SystemDefaults");
}

DesignerProgramFiles::~DesignerProgramFiles() = default;

void DesignerProgramFiles::Load(const std::function<void(const std::string& message)>& report) {
  try {
    // A new user starts from the defaults shipped beside the program.
    LoadSystemDefaultsOrShipped(*systemDefaults_, defPath_, shippedDefPath_);
  } catch (const std::exception& e) {
    // A missing file returns false without throwing and leaves this flag alone; only a thrown
    // error stops the save.
    defLoaded_ = false;
    report("Error reading " + defPath_ + ":\r\n" + e.what());
  }
  try {
    // A new user starts from the options shipped beside the program.
    LoadOptionsOrShipped(*options_, optPath_, shippedOptPath_);
  } catch (const std::exception& e) {
    optLoaded_ = false;
    report("Error reading " + optPath_ + ":\r\n" + e.what() + "\r\n\r\nThe options file " + optPath_ +
           " is damaged: option changes made in this session will not be saved.");
  }
}

void DesignerProgramFiles::SaveSettings(const KeypoolChoice& keypool) {
  if (defLoaded_) SaveOrReport([this] { SaveSystemDefaults(*systemDefaults_, defPath_); });
  if (!optLoaded_) return;
  SaveOrReport([this, &keypool] {
    // The current keypool choice is stored only when the keypool is persistent; otherwise the
    // values read at load are saved unchanged. The file name goes from UTF-8 to ANSI for storage.
    if (options_->PersistentKeypool()) {
      options_->SetShowKeypool(keypool.shown);
      options_->SetKeypoolFile(utf8ToAnsi(keypool.file));
    }
    SaveOptions(*options_, optPath_);
  });
}

// Writes nothing when no debug lines were collected.
void DesignerProgramFiles::SaveDebugLog() { designer::SaveDebugLog(debugLines_, debugLogPath_); }

}  // namespace clavo::designer
