// Loading a 500-key, 10-page keyboard file into the model, binary (version
// 3.0) and text form. Keys are the stand-in key class of kbgen (what a key
// stores, none of its behaviour) until the key class is built in.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
