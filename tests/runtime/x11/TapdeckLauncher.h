#pragma once
// Starts the Tapdeck program for the tests: with this process's environment
// and chosen variables replaced, or for the X11 tests on the xcb platform
// unless told otherwise, with its registry and data in a test folder and the
// leak suppressions of the tests.
#include <sys/types.h>

#include <string>
#include <vector>

#include "Spawn.h"

extern char** environ;

namespace clavo::runtime::testing {

// This process's environment with envChanges applied: "NAME=value" sets,
// "NAME" removes.
inline std::vector<std::string> changedEnvironment(const std::vector<std::string>& envChanges) {
  const auto named = [](const std::string& v, const std::string& change) {
    return v.rfind(change.substr(0, change.find('=')) + "=", 0) == 0;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    bool changed = false;
    for (const std::string& c : envChanges) changed |= named(v, c);
    if (!changed) env.push_back(v);
  }
  for (const std::string& c : envChanges)
    if (c.find('=') != std::string::npos) env.push_back(c);
  return env;
}

// Starts Tapdeck with the arguments and this process's environment, the
// given variables ("NAME=value") replacing those of the same name. The
// process id, or 0 when it could not be started.
inline pid_t spawnTapdeck(std::vector<std::string> args, const std::vector<std::string>& overrides) {
  args.insert(args.begin(), TAPDECK_PATH);
  return clavo::testing::spawnProgram(TAPDECK_PATH, std::move(args), changedEnvironment(overrides));
}

// The process id, or 0 when it could not be started. envChanges as above;
// outFile and errFile receive the program's output.
inline pid_t launchTapdeck(std::vector<std::string> args, const std::string& registryDir,
                           const std::vector<std::string>& envChanges = {"QT_QPA_PLATFORM=xcb"},
                           const std::string& outFile = {}, const std::string& errFile = {}) {
  std::vector<std::string> changes = {"QT_QPA_PLATFORM", "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS,
                                      "CLAVO_REGISTRY_DIR=" + registryDir, "XDG_DATA_HOME=" + registryDir};
  changes.insert(changes.end(), envChanges.begin(), envChanges.end());
  args.insert(args.begin(), TAPDECK_PATH);
  return clavo::testing::spawnProgram(TAPDECK_PATH, std::move(args), changedEnvironment(changes), outFile, errFile);
}

}  // namespace clavo::runtime::testing
