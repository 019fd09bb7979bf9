// How closely the VBScript engine keeps its limits: the time from the start
// of a call to its stop by the run-time budget for scripts whose statements
// are expensive (doubling a text, copying a 50 MB text, one call of a
// built-in on a long text that outlasts the budget), and the peak
// resident size of a script that keeps copies of a 128 MB text until the
// ceiling on script values stops it. Counters: stop_ms (wall time of the
// call), budget_ms, and peak_rss_mb.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>

#include <sys/resource.h>

#include "clavo/script/FakeScriptSite.h"
#include "clavo/script/ScriptEngine.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::script;

namespace {

// Runs `code` as a new engine's top-level text under a budget and a
// ceiling on values (zero: none); answers the wall time.
double runMs(const char16_t* code, std::chrono::milliseconds budget, bool& failed,
             std::size_t ceiling = kDefaultMemoryCeiling) {
  ComPtr<ScriptEngine> engine = vbscript::createEngine();
  auto site = makeCom<FakeScriptSite>();
  engine->SetScriptSite(site.get());
  engine->SetRunBudget(budget);
  engine->SetMemoryCeiling(ceiling);
  auto start = std::chrono::steady_clock::now();
  engine->ParseScriptText(code, u"", nullptr, u"", 0, 0, 0, nullptr, nullptr);
  auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  failed = site->errors.empty();
  engine->Close();
  return took;
}

void budgetStop(benchmark::State& state, const char16_t* code, int budgetMs,
                std::size_t ceiling = kDefaultMemoryCeiling) {
  double worst = 0;
  for (auto _ : state) {
    bool failed = false;
    double ms = runMs(code, std::chrono::milliseconds(budgetMs), failed, ceiling);
    if (failed) state.SkipWithError("the script was not stopped");
    state.SetIterationTime(ms / 1000);
    worst = std::max(worst, ms);
  }
  state.counters["budget_ms"] = budgetMs;
  state.counters["stop_ms_worst"] = worst;
}

void BM_BudgetStopsTextDoubling(benchmark::State& state) {
  budgetStop(state, u"On Error Resume Next\ns = \"x\"\nDo\n  s = s & s\nLoop", 500);
}
BENCHMARK(BM_BudgetStopsTextDoubling)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BudgetStops50MBCopyLoop(benchmark::State& state) {
  budgetStop(state, u"s = Space(25 * 1024 * 1024)\nFor pass = 1 To 100\n  t = UCase(s) & \"\"\nNext", 2000);
}
BENCHMARK(BM_BudgetStops50MBCopyLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// One built-in call on a long text that takes longer than the budget (no
// ceiling on values, so that only the budget stops it).
void BM_BudgetStopsReplace(benchmark::State& state) {
  budgetStop(state, u"x = Replace(String(50000000, \"a\"), \"a\", \"bc\")", 1000, 0);
}
BENCHMARK(BM_BudgetStopsReplace)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_BudgetStopsSplit(benchmark::State& state) {
  budgetStop(state, u"x = Split(String(20000000, \",\"), \",\")", 1000, 0);
}
BENCHMARK(BM_BudgetStopsSplit)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
void BM_BudgetStopsRegExpReplace(benchmark::State& state) {
  budgetStop(state,
             u"Set re = New RegExp\nre.Global = True\nre.Pattern = \"a\"\n"
             u"x = re.Replace(String(50000000, \"a\"), \"bc\")",
             1000, 0);
}
BENCHMARK(BM_BudgetStopsRegExpReplace)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CeilingStopsCopiesOf128MB(benchmark::State& state) {
  for (auto _ : state) {
    bool failed = false;
    double ms = runMs(u"s = Space(64 * 1024 * 1024)\nDim copies(9)\nFor i = 0 To 9\n  copies(i) = s\nNext",
                      std::chrono::milliseconds(0), failed);
    if (failed) state.SkipWithError("the script was not stopped");
    state.SetIterationTime(ms / 1000);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_CeilingStopsCopiesOf128MB)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
