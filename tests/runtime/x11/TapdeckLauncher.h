#pragma once
// Starts the Tapdeck program for the X11 tests: on the xcb platform, with
// its registry in a test folder and the leak suppressions of the tests.
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace clavo::runtime::testing {

// The process id, or 0 when it could not be started.
inline pid_t launchTapdeck(std::vector<std::string> args, const std::string& registryDir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("CLAVO_REGISTRY_DIR=", 0) != 0 &&
        v.rfind("LSAN_OPTIONS=", 0) != 0)
      env.push_back(v);
  }
  env.push_back("LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("CLAVO_REGISTRY_DIR=" + registryDir);
  args.insert(args.begin(), TAPDECK_PATH);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, TAPDECK_PATH, nullptr, nullptr, argv.data(), envp.data()) != 0) return 0;
  return pid;
}

}  // namespace clavo::runtime::testing
