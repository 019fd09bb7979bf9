#pragma once
// D-Bus tests of the automation server: a fixture on the private session bus
// of tests/automation/private-bus.sh that registers Tapdeck there, creates
// objects through the client proxy, watches the runtimes it meets and ends
// whatever of them is left.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clavo/automation/SoftkeysProxy.h"

namespace clavo::automation::testing {

using Clock = std::chrono::steady_clock;

// Polls a condition every few milliseconds until it holds or time runs out.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Whether the process has ended (gone, or a zombie not reaped yet).
bool processGone(pid_t pid);

// The Tapdeck program the tests run.
std::string tapdeckPath();
// Runs Tapdeck (the given copy of it, when one is given) with the
// arguments and waits for it; its exit status.
int runTapdeck(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
               const std::string& program = {});
// Starts Tapdeck as a user would; its process id.
pid_t startTapdeck(const std::vector<std::string>& args);

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new object, whose runtime is remembered for the clean-up.
  std::unique_ptr<SoftkeysProxy> create();
  // The process behind a connection on the bus (0 when it has none).
  pid_t pidOf(const std::string& busName);
  // The process that owns the bus name "Clavo.qnSoftkeys" now (0: none).
  pid_t nameOwnerPid();
  void remember(pid_t pid) { runtimes_.insert(pid); }

  std::set<pid_t> runtimes_;
};

}  // namespace clavo::automation::testing
