#pragma once
// The process's minor page faults so far: under a hypervisor each first touch
// of a page costs tens of microseconds, so benchmarks of start-up work report
// how many pages a step touched for the first time.
#include <sys/resource.h>

namespace clavo::bench {

inline long minorPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

}  // namespace clavo::bench
