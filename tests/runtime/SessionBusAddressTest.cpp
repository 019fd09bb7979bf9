/*
 * Checks SessionBusCanBeFound against combinations of bus address, runtime folder, PATH and a bin
 * folder. The combinations are built in a temporary tree that holds a bus file, runnable
 * dbus-launch scripts and a dbus-launch file that cannot run.
 */
#include "clavo/runtime/SessionBusAddress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "clavo/platform/Stream.h"

namespace clavo::runtime {
namespace {

namespace fs = std::filesystem;

// Each way libdbus finds a bus is enough alone; without any, the bus is
// out of reach. A dbus-launch that cannot run does not count.
TEST(SessionBusAddress, ABusCanBeFoundByAddressSocketOrDbusLaunch) {
  const fs::path dir = fs::temp_directory_path() / ("clavo-busaddr-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // "runtime" holds a bus file, "empty" holds nothing, "bin" and "own" hold a runnable
  // dbus-launch, and "plain" holds one without exec permission.
  for (const char* sub : {"runtime", "empty", "bin", "plain", "own"}) fs::create_directories(dir / sub);
  writeFileAtomic((dir / "runtime" / "bus").string(), "");
  writeFileAtomic((dir / "bin" / "dbus-launch").string(), "#!/bin/sh\n");
  fs::permissions(dir / "bin" / "dbus-launch", fs::perms::owner_exec, fs::perm_options::add);
  writeFileAtomic((dir / "plain" / "dbus-launch").string(), "not a program\n");
  writeFileAtomic((dir / "own" / "dbus-launch").string(), "#!/bin/sh\n");
  fs::permissions(dir / "own" / "dbus-launch", fs::perms::owner_exec, fs::perm_options::add);
  const std::string runtime = (dir / "runtime").string(), empty = (dir / "empty").string(),
                    bin = (dir / "bin").string(), plain = (dir / "plain").string(), own = (dir / "own").string();
  // The search path has an empty element between "plain" and "bin". Since plain's dbus-launch
  // cannot run, a launcher can only be found in "bin".
  const std::string searchPath = plain + "::" + bin;
  // Neither folder on this path has a runnable dbus-launch, so cases using it depend only on the
  // address, the runtime folder and binDir.
  const std::string noLaunchPath = plain + ":" + empty;
  struct Case {
    const char* address;
    const char* runtimeDir;
    const char* path;
    std::string binDir;
    bool found;
  };
  // nullptr stands for an unset variable and "" for one set to empty. An empty address or an empty
  // runtime folder counts as no way at all, while an existing runtime folder counts even before a
  // bus file appears in it.
  for (const Case& c : {Case{"unix:path=/run/user/1/bus", nullptr, nullptr, empty, true},
                        Case{"", nullptr, noLaunchPath.c_str(), empty, false},
                        Case{nullptr, runtime.c_str(), noLaunchPath.c_str(), empty, true},
                        // The user's bus may come to the runtime folder later.
                        Case{nullptr, empty.c_str(), noLaunchPath.c_str(), empty, true},
                        Case{nullptr, "", noLaunchPath.c_str(), empty, false},
                        Case{nullptr, nullptr, searchPath.c_str(), empty, true},
                        Case{nullptr, nullptr, noLaunchPath.c_str(), own, true},
                        Case{nullptr, nullptr, "", empty, false}}) {
    // Unset values print as "-" so that failing cases can be told apart in the trace.
    SCOPED_TRACE(std::string(c.address ? c.address : "-") + " " + (c.runtimeDir ? c.runtimeDir : "-") + " " +
                 (c.path ? c.path : "-") + " " + c.binDir);
    EXPECT_EQ(SessionBusCanBeFound(c.address, c.runtimeDir, c.path, c.binDir), c.found);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace clavo::runtime
