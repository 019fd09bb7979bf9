// Speed of the VBScript engine's RegExp: Execute and Replace over a 100 KB
// text with common patterns, and how soon the run-time budget stops a
// pattern that backtracks exponentially.
#include <benchmark/benchmark.h>

#include <chrono>

#include "clavo/script/FakeScriptSite.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::script;

namespace {

// Space(2200) becomes 2200 copies of a 45-character line (44 characters plus vbLf), 99,000
// characters in all. Each function builds a new RegExp on every call, so the timing includes
// setting the pattern. In Runaway, 100 'a' with no 'b' can be split into runs of a and aa in
// exponentially many ways before the match fails.
const char16_t kScript[] = uR"vbs(
Dim text, re
text = Replace(Space(2200), " ", "The call 12-345 went to line 7 at 10:45, ok?" & vbLf)

Function Words()
  Set re = New RegExp
  re.Pattern = "\b\w+\b"
  re.Global = True
  Words = re.Execute(text).Count
End Function

Function Swap()
  Set re = New RegExp
  re.Pattern = "(\d+)-(\d+)"
  re.Global = True
  Swap = Len(re.Replace(text, "$2-$1"))
End Function

Function Lines()
  Set re = New RegExp
  re.Pattern = "^.*?(\d+):(\d+).*$"
  re.IgnoreCase = True
  re.Multiline = True
  Lines = re.Test(text)
End Function

Function Runaway()
  Set re = New RegExp
  re.Pattern = "(a|aa)*b"
  Runaway = re.Test(String(100, "a"))
End Function
)vbs";

// The whole setup happens in the constructor, so the text is built before any timed call.
struct Engine {
  ComPtr<ScriptEngine> engine = vbscript::createEngine();
  ComPtr<FakeScriptSite> site = makeCom<FakeScriptSite>();
  ComPtr<IDispatch> script;
  explicit Engine(std::chrono::milliseconds budget) {
    engine->SetScriptSite(site.get());
    engine->SetRunBudget(budget);
    engine->ParseScriptText(kScript, u"", nullptr, u"", 0, 0, 0, nullptr, nullptr);
    engine->SetScriptState(ScriptState::Connected);
    engine->GetScriptDispatch(u"", script.put());
  }
  ~Engine() { engine->Close(); }
  // The name is looked up again on every call, so that lookup is part of each timed iteration. The
  // result Variant is discarded and only the HRESULT comes back.
  HRESULT call(const std::u16string& name) {
    DISPID id;
    getIdOfName(script.get(), name, &id);
    Variant r;
    return invokeMember(script.get(), id, DISPATCH_METHOD, {}, &r);
  }
};

void runFunction(benchmark::State& state, const char16_t* name) {
  Engine e(std::chrono::milliseconds(0));
  for (auto _ : state) benchmark::DoNotOptimize(e.call(name));
  // Errors are checked only after the loop, so a failing call still runs every iteration before
  // the benchmark is marked skipped.
  if (!e.site->errors.empty()) state.SkipWithError("script error");
}
BENCHMARK_CAPTURE(runFunction, ExecuteWords100KB, u"Words")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFunction, ReplaceGroups100KB, u"Swap")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runFunction, MultilineLazyTest100KB, u"Lines")->Unit(benchmark::kMillisecond);

// The whole call, budget included: a little over 50 ms when the matcher
// polls often enough.
void BM_RunawayPatternStopsAtBudget50ms(benchmark::State& state) {
  // Every call is expected to run until the budget stops it, so success means the site recorded an
  // error (see the check after the loop).
  Engine e(std::chrono::milliseconds(50));
  for (auto _ : state) benchmark::DoNotOptimize(e.call(u"Runaway"));
  if (e.site->errors.empty()) state.SkipWithError("the budget did not stop the pattern");
}
// Each iteration costs about 50 ms, so the count is fixed at five.
BENCHMARK(BM_RunawayPatternStopsAtBudget50ms)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
