#pragma once
// Starts a program for a test: its arguments (the first is its name), its
// whole environment, and its standard output and error in files when given
// (standard error joins standard output when both name the same file).
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace clavo::testing {

// The process id, or 0 when it could not be started. A program without a
// slash is looked up on PATH.
inline pid_t spawnProgram(const std::string& program, std::vector<std::string> args, std::vector<std::string> env,
                          const std::string& outFile = {}, const std::string& errFile = {}) {
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outFile.empty()) posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!errFile.empty() && errFile == outFile)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else if (!errFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace clavo::testing
