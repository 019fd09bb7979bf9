#pragma once
// Starts the Tapdeck program for the X11 tests: on the xcb platform unless
// told otherwise, with its registry in a test folder and the leak
// suppressions of the tests.
#include <sys/types.h>

#include <string>
#include <vector>

#include "Spawn.h"

extern char** environ;

namespace clavo::runtime::testing {

// The process id, or 0 when it could not be started. envChanges: "NAME=value"
// sets, "NAME" removes; outFile and errFile receive the program's output.
inline pid_t launchTapdeck(std::vector<std::string> args, const std::string& registryDir,
                           const std::vector<std::string>& envChanges = {"QT_QPA_PLATFORM=xcb"},
                           const std::string& outFile = {}, const std::string& errFile = {}) {
  const auto named = [](const std::string& v, const std::string& change) {
    return v.rfind(change.substr(0, change.find('=')) + "=", 0) == 0;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool changed = named(v, "QT_QPA_PLATFORM") || named(v, "CLAVO_REGISTRY_DIR") || named(v, "LSAN_OPTIONS");
    for (const std::string& c : envChanges) changed |= named(v, c);
    if (!changed) env.push_back(v);
  }
  for (const std::string& c : envChanges)
    if (c.find('=') != std::string::npos) env.push_back(c);
  env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS);
  env.push_back("CLAVO_REGISTRY_DIR=" + registryDir);
  args.insert(args.begin(), TAPDECK_PATH);
  return clavo::testing::spawnProgram(TAPDECK_PATH, std::move(args), std::move(env), outFile, errFile);
}

}  // namespace clavo::runtime::testing
