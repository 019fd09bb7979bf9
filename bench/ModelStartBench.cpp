// What the keyboard model costs a program at its start, in a process of its
// own each time as Tapdeck pays for it: registering the keyboard's classes
// (building their property tables), then reading the shipped keyboard from
// its binary form into a keyboard (the form Tapdeck's read-ahead thread
// hands over), cold, and once more warm. Each run is a fresh process, so
// first calls and first touches of pages count; the parent runs itself
// again and again and prints the medians of time, allocations and page
// faults.
// Usage: bench_model_start [RUNS]   (the child runs with --once)
//        bench_model_start --loads N (one process, N loads: for a profiler)
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Stream.h"
#include "PageFaults.h"
#include "PageFaults.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Counts every allocation of the process (the model library is linked in
// statically, so its allocations come here too).
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

// One step's cost. The thread's processor time leaves out the time other
// programs took the processor, which the wall time of a busy machine has.
struct Cost {
  double ms = 0;
  double cpuMs = 0;
  long allocations = 0;
  long faults = 0;
};

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class F>
Cost measure(F&& step) {
  const long a = allocations.load();
  const long f = clavo::bench::minorPageFaults();
  const double cpu = threadCpuMs();
  const auto t = Clock::now();
  step();
  return {std::chrono::duration<double, std::milli>(Clock::now() - t).count(), threadCpuMs() - cpu,
          allocations.load() - a, clavo::bench::minorPageFaults() - f};
}

// The steps in the order a run takes them; one line of numbers per run.
constexpr const char* kSteps[] = {"register classes", "load cold", "load warm"};
constexpr int kStepCount = int(std::size(kSteps));

int runOnce() {
  using namespace clavo;
  using namespace clavo::model;
  // Converted before anything is timed: Tapdeck converts on a thread.
  const std::string binary = ObjectTextToBinaryString(readFile(EXAMPLE_KEYBOARD));
  Cost costs[kStepCount];
  costs[0] = measure([] { RegisterKeyboardClasses(); });
  TqnKBKeyboard keyboard(nullptr);
  costs[1] = measure([&] { keyboard.LoadFromBinaryString(binary); });
  costs[2] = measure([&] { keyboard.LoadFromBinaryString(binary); });
  for (const Cost& c : costs) std::printf("%.4f %.4f %ld %ld ", c.ms, c.cpuMs, c.allocations, c.faults);
  std::printf("\n");
  return 0;
}

// Registers, then loads the keyboard `loads` times, for a profiler to watch.
int runLoads(int loads) {
  using namespace clavo::model;
  const std::string binary = ObjectTextToBinaryString(clavo::readFile(EXAMPLE_KEYBOARD));
  RegisterKeyboardClasses();
  TqnKBKeyboard keyboard(nullptr);
  for (int i = 0; i < loads; ++i) keyboard.LoadFromBinaryString(binary);
  return 0;
}

// Runs this program with --once and reads its line of numbers.
bool runChild(const char* self, std::vector<Cost>& costs) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char once[] = "--once";
  char* argv[] = {const_cast<char*>(self), once, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  close(fds[0]);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  const char* p = out.c_str();
  for (int i = 0; i < kStepCount; ++i) {
    Cost c;
    int used = 0;
    if (std::sscanf(p, "%lf %lf %ld %ld %n", &c.ms, &c.cpuMs, &c.allocations, &c.faults, &used) != 4) return false;
    p += used;
    costs.push_back(c);
  }
  return true;
}

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return runOnce();
  if (argc > 2 && std::strcmp(argv[1], "--loads") == 0) return runLoads(std::max(1, std::atoi(argv[2])));
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::vector<std::vector<Cost>> byStep(kStepCount);
  for (int r = 0; r < runs; ++r) {
    std::vector<Cost> costs;
    if (!runChild("/proc/self/exe", costs)) {
      std::fprintf(stderr, "bench_model_start: run %d failed\n", r + 1);
      return 1;
    }
    for (int i = 0; i < kStepCount; ++i) byStep[size_t(i)].push_back(costs[size_t(i)]);
  }
  std::printf("fresh process each run, medians over %d runs\n", runs);
  for (int i = 0; i < kStepCount; ++i) {
    std::vector<double> ms, cpuMs;
    std::vector<long> allocs, faults;
    for (const Cost& c : byStep[size_t(i)]) {
      ms.push_back(c.ms);
      cpuMs.push_back(c.cpuMs);
      allocs.push_back(c.allocations);
      faults.push_back(c.faults);
    }
    std::printf("%-17s %8.3f ms (min %.3f, processor %.3f)  %7ld allocations  %6ld page faults\n", kSteps[i],
                median(ms), *std::min_element(ms.begin(), ms.end()), median(cpuMs), median(allocs), median(faults));
  }
  return 0;
}
