#pragma once
// Starts the Tapdeck program for the tests: with this process's environment
// and chosen variables replaced, or for the X11 tests on the xcb platform
// with its registry and data in a test folder and the tests' leak suppressions.
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace clavo::runtime::testing {

// Starts Tapdeck with the arguments and this process's environment, the
// given variables ("NAME=value") replacing those of the same name. The
// process id, or 0 when it could not be started.
inline pid_t spawnTapdeck(std::vector<std::string> args, const std::vector<std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    const std::string name = v.substr(0, v.find('=') + 1);
    bool replaced = false;
    for (const std::string& o : overrides) replaced = replaced || o.rfind(name, 0) == 0;
    if (!replaced) env.push_back(v);
  }
  env.insert(env.end(), overrides.begin(), overrides.end());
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

// On the xcb platform, with its registry and data in a test folder.
inline pid_t launchTapdeck(std::vector<std::string> args, const std::string& registryDir) {
  return spawnTapdeck(std::move(args), {"LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS, "QT_QPA_PLATFORM=xcb",
                                        "CLAVO_REGISTRY_DIR=" + registryDir, "XDG_DATA_HOME=" + registryDir});
}

}  // namespace clavo::runtime::testing
