// Loading a 500-key, 10-page keyboard file into the model, binary (version
// 3.0) and text form, and how converting a keyboard grows with its number
// of keys.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "clavo/model/keyboard/Key.h"
#include "Layouts.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/KeyboardFiles.h"

using namespace clavo;
using namespace clavo::model;

namespace {

struct Files {
  std::string binary;
  std::string text;
};

const Files& files() {
  static const Files f = [] {
    RegisterKeyboardClasses();
    auto kb = kbgen::BuildLargeKeyboard(500, 10);
    TqnKBDefaults defaults(nullptr);
    defaults.SetName("KeyboardDefaults");
    return Files{KeyboardFileBytes(*kb, defaults, "large.clavo"), KeyboardFileBytes(*kb, defaults, "large.kbt")};
  }();
  return f;
}

void BM_LoadKeyboardFileBinary(benchmark::State& state) {
  const Files& f = files();
  TqnKBKeyboard kb(nullptr);
  for (auto _ : state) ReadKeyboardFileRuntime(kb, "large.clavo", f.binary);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.binary.size()));
}
BENCHMARK(BM_LoadKeyboardFileBinary)->Unit(benchmark::kMillisecond);

void BM_LoadKeyboardFileText(benchmark::State& state) {
  const Files& f = files();
  TqnKBKeyboard kb(nullptr);
  for (auto _ : state) ReadKeyboardFileRuntime(kb, "large.kbt", f.text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.text.size()));
}
BENCHMARK(BM_LoadKeyboardFileText)->Unit(benchmark::kMillisecond);

void BM_LoadKeyboardFileDesigner(benchmark::State& state) {
  const Files& f = files();
  TqnKBKeyboard kb(nullptr);
  TqnKBDefaults defaults(nullptr);
  for (auto _ : state) ReadKeyboardFileDesigner(kb, "large.clavo", f.binary, &defaults);
}
BENCHMARK(BM_LoadKeyboardFileDesigner)->Unit(benchmark::kMillisecond);

// The text file of a keyboard of `keys` keys on `pages` pages (0: straight
// on the keyboard). The last one made is kept: the repetitions of a case
// share it.
const std::string& keyboardText(int keys, int pages) {
  static int madeKeys = -1, madePages = -1;
  static std::string text;
  if (keys != madeKeys || pages != madePages) {
    text.clear();
    text.shrink_to_fit();
    auto kb = kbgen::BuildLargeKeyboard(keys, pages);
    TqnKBDefaults defaults(nullptr);
    defaults.SetName("KeyboardDefaults");
    text = KeyboardFileBytes(*kb, defaults, "big.kbt");
    madeKeys = keys;
    madePages = pages;
  }
  return text;
}

struct ChildRun {
  double seconds;
  long pageFaults;
};

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Runs `work` in a child forked from this process and returns what the
// child measured. The tool converts in a process of its own, which pays for
// every page of memory it touches first (under a hypervisor a page fault
// costs tens of microseconds); a child pays the same for every page it
// writes, whatever earlier cases left in this process's heap, so each
// repetition of each size starts alike.
std::optional<ChildRun> runInChild(const std::function<void()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    close(fds[0]);
    int status = 1;
    try {
      const long faults = minorFaults();
      const auto start = std::chrono::steady_clock::now();
      work();
      const ChildRun run{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                         minorFaults() - faults};
      if (write(fds[1], &run, sizeof run) == ssize_t(sizeof run)) status = 0;
    } catch (...) {
      status = 2;
    }
    _exit(status);
  }
  close(fds[1]);
  ChildRun run{};
  const bool got = read(fds[0], &run, sizeof run) == ssize_t(sizeof run);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return run;
}

// What "kbconv keyboard big.kbt big.clavo" does: read as the designer does,
// write the binary file, free the keyboard.
void convertKeyboard(const std::string& text) {
  auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
  TqnKBDefaults defaults(nullptr);
  ReadKeyboardFileDesigner(*kb, "big.kbt", text, &defaults);
  benchmark::DoNotOptimize(KeyboardFileBytes(*kb, defaults, "big.clavo"));
  kb.reset();
}

// Converting keyboards of 20,000 and 160,000 keys, on 10 pages and straight
// on the keyboard. The times must grow like the key count (a ratio near 8,
// far from the 64 of a quadratic step). One conversion first, untimed, lets
// this process's heap grow to the size of the case, so every timed
// repetition starts alike whatever ran before it; what growing costs the
// tool is measured apart, below.
void BM_ConvertKeyboardOfManyKeys(benchmark::State& state) {
  RegisterKeyboardClasses();
  const std::string& text = keyboardText(int(state.range(0)), int(state.range(1)));
  convertKeyboard(text);
  for (auto _ : state) convertKeyboard(text);
  state.counters["keys"] = double(state.range(0));
  state.counters["pages"] = double(state.range(1));
}
BENCHMARK(BM_ConvertKeyboardOfManyKeys)
    ->ArgsProduct({{20000, 160000}, {10, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The same conversions, each in a child forked for it (see runInChild): the
// whole cost the tool pays in a process of its own, page faults included.
// The faults per key must not grow with the keys either. Under a hypervisor
// a fault costs tens of microseconds and varies with the host's load, so
// these times spread more.
void BM_ConvertKeyboardOfManyKeysInFreshProcess(benchmark::State& state) {
  RegisterKeyboardClasses();
  const int keys = int(state.range(0));
  const std::string& text = keyboardText(keys, int(state.range(1)));
  long faults = 0;
  for (auto _ : state) {
    const std::optional<ChildRun> run = runInChild([&] { convertKeyboard(text); });
    if (!run) {
      state.SkipWithError("the conversion failed in its child process");
      break;
    }
    state.SetIterationTime(run->seconds);
    faults += run->pageFaults;
  }
  state.counters["keys"] = keys;
  state.counters["pages"] = double(state.range(1));
  state.counters["faultsPerKey"] = benchmark::Counter(double(faults) / keys, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ConvertKeyboardOfManyKeysInFreshProcess)
    ->ArgsProduct({{20000, 160000}, {10, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
