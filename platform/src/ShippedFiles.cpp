/*
 * Locates files shipped with the program. Each lookup tries the folder the program sits in first,
 * then the installed data or library folder, which is reached from that folder by a relative path
 * set by the build. RunsInstalled reports whether that installed data folder exists.
 * RunningProgramPath reads the program's own path from /proc/self/exe and gives an empty string if
 * that fails.
 */
#include "clavo/platform/ShippedFiles.h"

#include <filesystem>
#include <system_error>

namespace clavo {

namespace fs = std::filesystem;

namespace {

// CLAVO_DATA_FROM_BIN and CLAVO_LIB_FROM_BIN: the installed data and
// library folders relative to the installed program's folder, from the
// build's install layout.

fs::path programFolder(const std::string& programPath) {
  const fs::path program(programPath);
  // A bare program name has no parent, so the current folder "." stands in.
  return program.has_parent_path() ? program.parent_path() : fs::path(".");
}

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

}  // namespace

std::string InstalledFolder(const std::string& programPath, ShippedKind kind) {
  const char* relative = kind == ShippedKind::Data ? CLAVO_DATA_FROM_BIN : CLAVO_LIB_FROM_BIN;
  return (programFolder(programPath) / relative).lexically_normal().string();
}

std::optional<std::string> FindShippedFile(const std::string& programPath, const std::string& name,
                                           ShippedKind kind) {
  // The program's own folder wins over the installed one when both hold the file.
  for (const fs::path& folder : {programFolder(programPath), fs::path(InstalledFolder(programPath, kind))})
    if (present(folder / name)) return (folder / name).string();
  return std::nullopt;
}

bool RunsInstalled(const std::string& programPath) {
  std::error_code ec;
  return fs::is_directory(InstalledFolder(programPath, ShippedKind::Data), ec);
}

std::string RunningProgramPath() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.string();
}

}  // namespace clavo
