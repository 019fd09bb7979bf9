#pragma once
// Where a program finds the files that come with it. In the build folder
// they lie beside the program. Installed under a prefix, the program lies in
// <prefix>/bin, its data in <prefix>/share/clavo and its libraries in
// <prefix>/lib (the folders the build's install rules use).
#include <optional>
#include <string>

namespace clavo {

enum class ShippedKind { Data, Library };

// The folder where an installed program keeps the files of a kind.
std::string InstalledFolder(const std::string& programPath, ShippedKind kind);

// The file or folder `name` that comes with the program: beside it when it
// is there, else in its installed folder when it is there, else nothing.
std::optional<std::string> FindShippedFile(const std::string& programPath, const std::string& name,
                                           ShippedKind kind = ShippedKind::Data);

// Whether the program runs from an installed tree: its data folder exists.
bool RunsInstalled(const std::string& programPath);

// The running program's own file, or empty when the system does not say.
std::string RunningProgramPath();

}  // namespace clavo
