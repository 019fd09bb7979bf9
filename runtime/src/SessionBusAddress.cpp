#include "clavo/runtime/SessionBusAddress.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace clavo::runtime {

namespace {

bool isExecutableFile(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

bool SessionBusCanBeFound(const char* address, const char* runtimeDir, const char* path,
                          const std::string& dbusBinDir) {
  if (address && *address) return true;
  // The user's bus socket may be in the runtime folder, or come there
  // later for the programs this one starts.
  if (runtimeDir && *runtimeDir) return true;
  if (isExecutableFile(std::filesystem::path(dbusBinDir) / "dbus-launch")) return true;
  // Without PATH, programs are looked for where the C library looks.
  const std::string_view dirs = path ? path : "/bin:/usr/bin";
  for (size_t start = 0;;) {
    const size_t colon = dirs.find(':', start);
    const std::string_view dir = dirs.substr(start, colon == std::string_view::npos ? colon : colon - start);
    // An empty entry is the current folder, as for any program run by name.
    if (isExecutableFile(std::filesystem::path(dir.empty() ? "." : std::string(dir)) / "dbus-launch")) return true;
    if (colon == std::string_view::npos) return false;
    start = colon + 1;
  }
}

void DisableUnreachableSessionBus() {
  if (!SessionBusCanBeFound(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"),
                            std::getenv("PATH"), "/usr/bin"))
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace clavo::runtime
