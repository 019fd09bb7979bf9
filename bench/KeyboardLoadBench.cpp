// Loading a 500-key, 10-page keyboard file into the model, binary (version
// 3.0) and text form, and how converting a keyboard grows with its number
// of keys.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

#include "clavo/model/keyboard/Key.h"
#include "Layouts.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/platform/Stream.h"
#include "PageFaults.h"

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

// The shipped keyboard in its text form, as Tapdeck reads it before its
// window first shows.
void BM_LoadShippedKeyboard(benchmark::State& state) {
  RegisterKeyboardClasses();
  const std::string text = readFile(EXAMPLE_KEYBOARD);
  TqnKBKeyboard kb(nullptr);
  for (auto _ : state) ReadKeyboardFileRuntime(kb, EXAMPLE_KEYBOARD, text);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LoadShippedKeyboard)->Unit(benchmark::kMillisecond);

void BM_LoadKeyboardFileDesigner(benchmark::State& state) {
  const Files& f = files();
  TqnKBKeyboard kb(nullptr);
  TqnKBDefaults defaults(nullptr);
  for (auto _ : state) ReadKeyboardFileDesigner(kb, "large.clavo", f.binary, &defaults);
}
BENCHMARK(BM_LoadKeyboardFileDesigner)->Unit(benchmark::kMillisecond);

// The text file of a keyboard of `keys` keys on `pages` pages (0: straight
// on the keyboard).
std::string keyboardText(int keys, int pages) {
  auto kb = kbgen::BuildLargeKeyboard(keys, pages);
  TqnKBDefaults defaults(nullptr);
  defaults.SetName("KeyboardDefaults");
  return KeyboardFileBytes(*kb, defaults, "big.kbt");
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

struct Run {
  double seconds = 0;
  long pageFaults = 0;
};

// Times one conversion as the tool pays for it in a process of its own. The
// tool touches every page of its heap for the first time, and under a
// hypervisor each first touch is a page fault costing tens of microseconds.
// This process keeps freed memory or gives it back as its allocator sees
// fit, which would let one size reuse pages that another has to fault in
// again; giving all free pages back before each conversion makes every
// conversion pay for each page it touches, as the tool does.
Run timeConversion(const std::string& text) {
  malloc_trim(0);
  const long faults = bench::minorPageFaults();
  const auto start = std::chrono::steady_clock::now();
  convertKeyboard(text);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
          bench::minorPageFaults() - faults};
}

// How converting grows from 20,000 to 160,000 keys, on 10 pages and
// straight on the keyboard. The machine's speed drifts with its load (other
// builds share it), so the two sizes are timed interleaved: four small
// conversions, the large one, four small ones again, as many keys each side
// and the drift shared alike. The time of the large one over the mean of the
// small ones must stay near the ratio of the keys, 8 (a quadratic step gives
// 64); so must the page faults, shown per key.
void BM_ConvertKeyboardOfManyKeys(benchmark::State& state) {
  RegisterKeyboardClasses();
  constexpr int kSmall = 20000, kLarge = 160000, kSmallRuns = 8;
  // The files of the last layout asked for, kept for the next repetition.
  static int madePages = -1;
  static std::string small, large;
  if (int(state.range(0)) != madePages) {
    madePages = int(state.range(0));
    small = keyboardText(kSmall, madePages);
    large = keyboardText(kLarge, madePages);
  }
  Run smallSum, largeSum;
  auto convert = [](const std::string& text, Run& sum) {
    const Run run = timeConversion(text);
    sum.seconds += run.seconds;
    sum.pageFaults += run.pageFaults;
  };
  for (auto _ : state) {
    for (int i = 0; i < kSmallRuns; ++i) {
      if (i == kSmallRuns / 2) convert(large, largeSum);
      convert(small, smallSum);
    }
  }
  const double iterations = double(state.iterations());
  const double smallMs = 1000 * smallSum.seconds / (iterations * kSmallRuns);
  const double largeMs = 1000 * largeSum.seconds / iterations;
  state.counters["ms20k"] = smallMs;
  state.counters["ms160k"] = largeMs;
  state.counters["ratio"] = largeMs / smallMs;
  state.counters["faultsPerKey20k"] = double(smallSum.pageFaults) / (iterations * kSmallRuns * kSmall);
  state.counters["faultsPerKey160k"] = double(largeSum.pageFaults) / (iterations * kLarge);
}
BENCHMARK(BM_ConvertKeyboardOfManyKeys)
    ->ArgName("pages")
    ->Arg(10)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
