#pragma once
// The automation server's registration: the identities of the class, its
// ProgID and its type library under HKEY_CLASSES_ROOT in the registry store,
// and the bus's ".service" file that starts "Tapdeck -Embedding" when a
// client asks for the bus name while no runtime owns it.
#include <optional>
#include <string>
#include <string_view>

#include "clavo/platform/Registry.h"

namespace clavo::runtime {

// <data home>/dbus-1/services (UserFolders.h), where the session bus looks
// for services; empty when the user has no home (no service file is then
// written or removed).
std::string DefaultServiceDir();

// The program as the Exec line and LocalServer32 give it: quoted when it
// holds anything a command line would split or interpret.
std::string QuotedProgramPath(const std::string& programPath);

// The ".service" file's Exec value that starts the program with the
// automation switch: the quoted path, escaped as the file's strings are.
std::string ServiceExecValue(const std::string& programPath);
// The ".service" file's text for the program.
std::string ServiceFileText(const std::string& programPath);
// "<serviceDir>/Clavo.qnSoftkeys.service"
std::string ServiceFilePath(const std::string& serviceDir);

// The program a service file's Exec line starts, as ServiceFileText
// writes it; nothing when the text has no such line.
std::optional<std::string> ServiceFileProgram(std::string_view fileText);

// Who registers. The user's service file outranks the installed one on the
// bus, so one that every start wrote would go on starting that program
// after an install (or fail once it is gone): only an explicit
// registration (-RegServer) writes it. A start removes one that names a
// program that is gone, so that the installed service answers again.
enum class Registration { Explicit, OnStart };

// Writes every key and, for an explicit registration, the service file;
// raises on the first failure. The service file is judged as the settings
// are (UserFolders.h): where another user could have put it or a link to
// it, or could change it, it is neither read nor written.
void RegisterSoftkeysServer(Registry& registry, const std::string& programPath, const std::string& serviceDir,
                            Registration how = Registration::Explicit);
// Removes them again, and the folders that only held them; what is not
// there is no failure. Only a service file that is a regular file of the
// user's is removed: a link is never followed.
void UnregisterSoftkeysServer(Registry& registry, const std::string& serviceDir);

}  // namespace clavo::runtime
