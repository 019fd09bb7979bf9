// Loading a 500-key, 10-page keyboard file into the model, binary (version
// 3.0) and text form, and how converting a keyboard grows with its number
// of keys.
#include <benchmark/benchmark.h>

#include <memory>

#include "clavo/model/keyboard/Key.h"
#include "Layouts.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/platform/Stream.h"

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

// What "kbconv keyboard big.kbt big.clavo" does, for 20,000 and 160,000
// keys, on 10 pages and straight on the keyboard: read as the designer
// does, write the binary file, free the keyboard. The times must grow like
// the key count (a ratio near 8, far from the 64 of a quadratic step).
void BM_ConvertKeyboardOfManyKeys(benchmark::State& state) {
  RegisterKeyboardClasses();
  const int keys = int(state.range(0));
  const int pages = int(state.range(1));
  const std::string text = [&] {
    auto kb = kbgen::BuildLargeKeyboard(keys, pages);
    TqnKBDefaults defaults(nullptr);
    defaults.SetName("KeyboardDefaults");
    return KeyboardFileBytes(*kb, defaults, "big.kbt");
  }();
  for (auto _ : state) {
    auto kb = std::make_unique<TqnKBKeyboard>(nullptr);
    TqnKBDefaults defaults(nullptr);
    ReadKeyboardFileDesigner(*kb, "big.kbt", text, &defaults);
    benchmark::DoNotOptimize(KeyboardFileBytes(*kb, defaults, "big.clavo"));
    kb.reset();
  }
  state.counters["keys"] = keys;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ConvertKeyboardOfManyKeys)
    ->ArgsProduct({{20000, 160000}, {10, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
