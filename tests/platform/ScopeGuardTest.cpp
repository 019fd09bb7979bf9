// Scope guards: which ways out of a scope run the action.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "clavo/platform/ScopeGuard.h"

using namespace clavo;

namespace {

struct Ways {
  int exits = 0;
  int failures = 0;
};

void leave(Ways& ways, bool throwing, bool released = false) {
  ScopeExit exit([&] { ++ways.exits; });
  const ScopeFail fail([&] { ++ways.failures; });
  if (released) exit.release();
  if (throwing) throw std::runtime_error("out");
}

TEST(ScopeGuard, ExitRunsOnEveryWayOutAndFailOnlyOnAnException) {
  struct Case {
    bool throwing, released;
    int exits, failures;
  };
  for (const Case& c :
       {Case{false, false, 1, 0}, Case{true, false, 1, 1}, Case{false, true, 0, 0}, Case{true, true, 0, 1}}) {
    Ways ways;
    try {
      leave(ways, c.throwing, c.released);
    } catch (const std::runtime_error&) {
      EXPECT_TRUE(c.throwing);
    }
    EXPECT_EQ(ways.exits, c.exits) << c.throwing << c.released;
    EXPECT_EQ(ways.failures, c.failures) << c.throwing << c.released;
  }
}

// A scope that ends normally while another exception unwinds past it (here:
// inside a destructor that runs during the unwinding) has not failed.
TEST(ScopeGuard, AScopeEndingNormallyDuringAnUnwindingHasNotFailed) {
  Ways inner;
  struct RunsAScope {
    Ways& ways;
    ~RunsAScope() { leave(ways, false); }
  };
  std::string caught;
  try {
    RunsAScope runs{inner};
    throw std::runtime_error("outer");
  } catch (const std::runtime_error& e) {
    caught = e.what();
  }
  EXPECT_EQ(caught, "outer");
  EXPECT_EQ(inner.exits, 1);
  EXPECT_EQ(inner.failures, 0);
}

}  // namespace
