/*
 * Works out where the designer's files live and reads and writes the system defaults, the options
 * and the debug log. Per-user files sit beside the program when it is not installed and its folder
 * is writable, and otherwise under the user's config folder. Shipped files are looked up through
 * FindShippedFile, with the program's folder as a fallback. Loads read the whole file into memory
 * and return false when it is missing; saves build the bytes in memory and hand them to
 * writeFileAtomic.
 */
#include "clavo/designer/DesignerFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/ShippedFiles.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Stream.h"
#include "clavo/platform/UserFolders.h"

namespace clavo::designer {

namespace fs = std::filesystem;

std::string DesignerFilePath(const std::string& programPath, const std::string& extension) {
  // The program's own file name with the extension swapped, e.g. "Prog" with ".def" gives
  // "Prog.def" in the designer folder.
  return DesignerFolderFile(programPath, fs::path(programPath).filename().replace_extension(extension).string());
}

namespace {
fs::path programFolder(const std::string& programPath) {
  const fs::path program(programPath);
  // A bare program name has no parent path, so the current folder stands in.
  return program.has_parent_path() ? program.parent_path() : fs::path(".");
}
}  // namespace

std::string ShippedFile(const std::string& programPath, const std::string& relative) {
  // When nothing is found, the path beside the program is returned anyway, so the file may not
  // exist.
  return FindShippedFile(programPath, relative).value_or((programFolder(programPath) / relative).string());
}

std::string ShippedProgramFile(const std::string& programPath, const std::string& extension) {
  return ShippedFile(programPath, fs::path(programPath).filename().replace_extension(extension).string());
}

std::string GuidePage(const std::string& programPath, std::string_view page) {
  // The page "Keys" maps to "guide/Keys.html".
  return ShippedFile(programPath, "guide/" + std::string(page) + ".html");
}

std::string RuntimeProgramPath(const std::string& programPath) {
  // The error code keeps is_regular_file from throwing; a failed check counts as not found.
  std::error_code ec;
  // (A program, not data: beside the program whatever folder the data
  // comes from.)
  if (const fs::path beside = programFolder(programPath) / "Tapdeck"; fs::is_regular_file(beside, ec))
    return beside.string();
#ifdef CLAVO_TAPDECK_BUILD_PATH
  if (fs::is_regular_file(CLAVO_TAPDECK_BUILD_PATH, ec)) return CLAVO_TAPDECK_BUILD_PATH;
#endif
  // Empty when no runtime program is found in either place.
  return {};
}

std::string DesignerFolderFile(const std::string& programPath, const std::string& fileName) {
  const fs::path folder = programFolder(programPath);
  // An installed program's folder is shared: the user's files never go there.
  if (!RunsInstalled(programPath) && access(folder.c_str(), W_OK) == 0) return (folder / fileName).string();
  // Errors from create_directories are kept in ec rather than thrown, and the path is returned
  // either way.
  const std::string config = userConfigHome();
  fs::path base = fs::path(config.empty() ? std::string("./.config") : config) / "quillon";
  std::error_code ec;
  fs::create_directories(base, ec);
  return (base / fileName).string();
}

bool LoadSystemDefaults(model::TqnKBDefaults& defaults, const std::string& path) {
  std::optional<std::string> bytes = readFileIfExists(path, FileKind::Designer);
  if (!bytes) return false;
  MemoryStream in(std::move(*bytes));
  // The stream may carry its own name; it is set afterwards so these defaults are always named as
  // system defaults.
  defaults.LoadFromStream(in, false);
  defaults.SetName("SystemDefaults");
  return true;
}

bool LoadSystemDefaultsOrShipped(model::TqnKBDefaults& defaults, const std::string& path, const std::string& shipped) {
  // The user's file wins when it exists or when no shipped file is given; the result reports on
  // whichever file was read.
  return LoadSystemDefaults(defaults, nameExists(path) || shipped.empty() ? path : shipped);
}

bool LoadOptions(TDesignerOptions& options, const std::string& path) {
  std::optional<std::string> bytes = readFileIfExists(path, FileKind::Designer);
  if (!bytes) return false;
  // Registration happens before reading and does nothing on repeat calls.
  RegisterDesignerClasses();
  MemoryStream in(std::move(*bytes));
  // Read into a fresh object first: a damaged file leaves the options as
  // they were.
  TDesignerOptions fresh(nullptr);
  {
    model::TReader reader(in);
    reader.ReadRootComponent(&fresh);
  }
  // Only reached when reading did not throw, so the options change in one step.
  options.Assign(fresh);
  return true;
}

bool LoadOptionsOrShipped(TDesignerOptions& options, const std::string& path, const std::string& shipped) {
  if (nameExists(path) || shipped.empty()) return LoadOptions(options, path);
  return LoadOptions(options, shipped);
}

void SaveSystemDefaults(model::TqnKBDefaults& defaults, const std::string& path) {
  MemoryStream out;
  defaults.SaveToStream(out, false);
  writeFileAtomic(path, out.bytes());
}

void SaveOptions(TDesignerOptions& options, const std::string& path) {
  MemoryStream out;
  {
    // The writer is scoped so it has finished before the bytes are taken.
    model::TWriter writer(out);
    writer.WriteDescendent(&options);
  }
  writeFileAtomic(path, out.bytes());
}

void SaveDebugLog(const std::vector<AnsiString>& lines, const std::string& path) {
  // An empty list leaves the log untouched; otherwise the lines are appended to what is there, and
  // a missing log starts empty.
  if (lines.empty()) return;
  std::string text = readFileIfExists(path, FileKind::Designer).value_or(std::string());
  // The log is read in a text editor: its lines leave in UTF-8.
  for (const AnsiString& line : lines) text += logText(line) + "\r\n";
  writeFileAtomic(path, text);
}

}  // namespace clavo::designer
