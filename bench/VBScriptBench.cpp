// Speed of the VBScript engine: a loop of additions and concatenations,
// recursive calls, and property gets on a host object; and the six kinds of
// work whose VBScript source lies in bench/vbscript (each defines Run),
// for side-by-side runs against other script languages.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "clavo/platform/CodePage.h"
#include "clavo/script/FakeScriptSite.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::script;

namespace {

// A host object with one property, Value.
class Counter : public ComObject<IDispatch> {
 public:
  // Reports no type information, so the engine can only find the property by name through
  // GetIDsOfNames.
  HRESULT GetTypeInfoCount(std::uint32_t* n) override { *n = 0; return S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t, LCID, DISPID* ids) override {
    std::u16string_view n(names[0]);
    // Accepts any five-character name whose first letter is V or v, Value in any case among them,
    // as id 1; every other name fails.
    if (n.size() == 5 && (n[0] == u'V' || n[0] == u'v')) { *ids = 1; return S_OK; }
    *ids = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  // Ignores the id and the flags: every call answers the next count. The count persists across
  // calls, so the first Gets returns 100000 and the second 200000.
  HRESULT Invoke(DISPID, const Guid&, LCID, std::uint16_t, DispParams*, Variant* r, ExcepInfo*,
                 std::uint32_t*) override {
    if (r) *r = Variant(++value);
    return S_OK;
  }
  std::int32_t value = 0;
};

// Loop1's result: n = 1 + … + 1000000 = 500000500000 and Len(s) = 1000000, so it answers
// 500001500000. Fib(25) answers 75025.
const char16_t kScript[] = uR"(
Function Loop1()
  Dim i, n, s
  n = 0 : s = ""
  For i = 1 To 1000000
    n = n + i
    s = s & "x"
  Next
  Loop1 = Len(s) + n
End Function

Function Fib(n)
  If n < 2 Then Fib = n Else Fib = Fib(n - 1) + Fib(n - 2)
End Function

Function Gets()
  Dim i, v
  For i = 1 To 100000
    v = Host.Value
  Next
  Gets = v
End Function
)";

// Constructing an Engine parses and connects the script; destroying it closes the engine. The
// site, host and script dispatch live as long as it does.
struct Engine {
  ComPtr<ScriptEngine> engine = vbscript::createEngine();
  ComPtr<FakeScriptSite> site = makeCom<FakeScriptSite>();
  ComPtr<Counter> host = makeCom<Counter>();
  ComPtr<IDispatch> script;
  explicit Engine(const std::u16string& code = kScript) {
    // Host is registered with the site first, then made visible to the script by AddNamedItem.
    site->setItem(u"Host", host.get());
    engine->SetScriptSite(site.get());
    // A budget of zero sets no run-time limit, so a long benchmark call is not stopped.
    engine->SetRunBudget(std::chrono::milliseconds(0));
    engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE);
    engine->ParseScriptText(code, u"", nullptr, u"", 0, 0, 0, nullptr, nullptr);
    engine->SetScriptState(ScriptState::Connected);
    // The script's dispatch is where call looks up functions by name.
    engine->GetScriptDispatch(u"", script.put());
  }
  ~Engine() { engine->Close(); }
  // Looks the name up on every call, so the lookup is part of each timed call. Script errors
  // surface only in site->errors, which each benchmark checks after its loop.
  Variant call(const std::u16string& name, std::vector<Variant> args) {
    DISPID id;
    getIdOfName(script.get(), name, &id);
    Variant r;
    invokeMember(script.get(), id, DISPATCH_METHOD, std::move(args), &r);
    return r;
  }
};

void BM_LoopAddAndConcat1M(benchmark::State& state) {
  Engine e;
  for (auto _ : state) benchmark::DoNotOptimize(e.call(u"Loop1", {}));
  // Checked after the loop, so a run whose script failed is still timed but then reported as an
  // error.
  if (!e.site->errors.empty()) state.SkipWithError("script error");
}
BENCHMARK(BM_LoopAddAndConcat1M)->Unit(benchmark::kMillisecond);

void BM_RecursiveFib25(benchmark::State& state) {
  Engine e;
  for (auto _ : state) benchmark::DoNotOptimize(e.call(u"Fib", {Variant(std::int32_t(25))}));
  if (!e.site->errors.empty()) state.SkipWithError("script error");
}
BENCHMARK(BM_RecursiveFib25)->Unit(benchmark::kMillisecond);

void BM_HostPropertyGets100k(benchmark::State& state) {
  Engine e;
  for (auto _ : state) benchmark::DoNotOptimize(e.call(u"Gets", {}));
  if (!e.site->errors.empty()) state.SkipWithError("script error");
}
BENCHMARK(BM_HostPropertyGets100k)->Unit(benchmark::kMillisecond);

// Reads VBSCRIPT_BENCH_DIR/<name>.vbs as raw bytes and converts it from UTF-8 to UTF-16 for the
// engine; a file that cannot be opened yields empty text.
std::u16string sourceOf(const char* name) {
  std::ifstream in(std::string(VBSCRIPT_BENCH_DIR) + "/" + name + ".vbs", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return utf8ToUtf16(text.str());
}

// Each source must define Run taking no arguments. BENCHMARK_CAPTURE registers runKind once per
// name, such as runKind/loop reading loop.vbs.
void runKind(benchmark::State& state, const char* name) {
  Engine e(sourceOf(name));
  for (auto _ : state) benchmark::DoNotOptimize(e.call(u"Run", {}));
  if (!e.site->errors.empty()) state.SkipWithError("script error");
}
BENCHMARK_CAPTURE(runKind, loop, "loop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runKind, concat, "concat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runKind, fib, "fib")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runKind, array, "array")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runKind, calls, "calls")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(runKind, strings, "strings")->Unit(benchmark::kMillisecond);

}  // namespace
