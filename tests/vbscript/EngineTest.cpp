/*
 * Drives the VBScript engine through its script-host interface, the way a host uses it. Each test
 * builds a Harness that joins a new engine to a FakeScriptSite and to a host object named Host,
 * whose Echo lines are collected in echoed. The test parses text (top-level code runs at once) and
 * calls procedures and reads variables through the script's IDispatch. It then checks the results
 * and the errors the site received: number, description, source, and the zero-based line and
 * column. Further tests cover run budgets, the memory ceiling, interrupting, closing, state
 * changes and objects that are still held after the engine has closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "TestHostObject.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/FakeScriptSite.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::com;
using namespace clavo::script;

namespace {

// Members are initialised in the order they are declared, so engine, site and host all exist
// before the constructor body joins them.
struct Harness {
  ComPtr<ScriptEngine> engine = vbscript::createEngine();
  ComPtr<FakeScriptSite> site = makeCom<FakeScriptSite>();
  ComPtr<vbscript::testing::HostObject> host = makeCom<vbscript::testing::HostObject>();
  std::vector<std::u16string> echoed;

  Harness() {
    // The lambda captures this, so a Harness must stay where it was built; tests replace echo to
    // act on each line.
    host->echo = [this](const std::u16string& line) { echoed.push_back(line); };
    // The site must know the Host object before the engine is told the name, because the engine
    // asks the site for it when the name is first used.
    site->setItem(u"Host", host.get());
    engine->SetScriptSite(site.get());
    // Scripts run to their end however slow or loaded the machine; a test
    // of the budget sets its own.
    engine->SetRunBudget(std::chrono::milliseconds(0));
    engine->InitNew();
    // SCRIPTITEM_GLOBALMEMBERS lets scripts call Host's members by bare name, which is why plain
    // Echo statements reach host->echo.
    engine->AddNamedItem(u"Host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS);
  }
  // Close comes first; the host's values may still hold objects the script created (New K, RegExp,
  // Err), and clearing them releases those objects.
  ~Harness() {
    engine->Close();
    host->value.clear();
    host->items.clear();
  }

  HRESULT parse(const std::u16string& code, std::uint32_t startingLine = 0) {
    return engine->ParseScriptText(code, u"", nullptr, u"", 0, startingLine, 0, nullptr, nullptr);
  }
  // The dispatch is fetched anew on every call, so names added by later parses are visible through
  // it.
  ComPtr<IDispatch> script() {
    ComPtr<IDispatch> d;
    engine->GetScriptDispatch(u"", d.put());
    return d;
  }
  // The name is looked up on every call and a failed lookup is returned unchanged, which is how an
  // unknown procedure yields DISP_E_UNKNOWNNAME.
  HRESULT call(const std::u16string& name, std::vector<Variant> args, Variant* result = nullptr) {
    ComPtr<IDispatch> d = script();
    DISPID id;
    HRESULT hr = getIdOfName(d.get(), name, &id);
    if (failed(hr)) return hr;
    return invokeMember(d.get(), id, DISPATCH_METHOD, std::move(args), result);
  }
};

// The one error a text reports when run by a fresh engine.
ScriptErrorDetails onlyError(const char16_t* code) {
  // A fresh Harness ensures no error from an earlier text is counted.
  Harness h;
  // Each char16_t is narrowed to a char only for failure messages; the test texts are ASCII.
  std::string text(code, code + std::char_traits<char16_t>::length(code));
  EXPECT_EQ(h.parse(code), SCRIPT_E_REPORTED) << text;
  if (h.site->errors.size() != 1) {
    ADD_FAILURE() << h.site->errors.size() << " errors from " << text;
    // Returning empty details after the failure makes every field check that follows fail as well.
    return {};
  }
  return h.site->errors[0];
}

// Variables that a script adds at run time and then uses by bare name, the
// way a host's variable holder with global members works.
class VarHolder : public ComObject<IDispatch> {
 public:
  // DISPID 1 is kept for AddVar, so the variable at index 0 answers to DISPID 2.
  std::vector<std::pair<std::u16string, Variant>> vars;  // DISPID = index + 2
  HRESULT GetTypeInfoCount(std::uint32_t* n) override { *n = 0; return S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t, LCID, DISPID* ids) override {
    // Names are stored and compared in lower case, so lookups ignore case as VBScript does.
    std::u16string n = lower(names[0]);
    *ids = DISPID_UNKNOWN;
    if (n == u"addvar") { *ids = 1; return S_OK; }
    for (std::size_t i = 0; i < vars.size(); ++i)
      if (vars[i].first == n) { *ids = static_cast<DISPID>(i + 2); return S_OK; }
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, const Guid&, LCID, std::uint16_t flags, DispParams* p, Variant* r, ExcepInfo*,
                 std::uint32_t*) override {
    if (id == 1) {
      // COM passes arguments in reverse order: rgvarg[1] is the first argument, the name, and
      // rgvarg[0] is the value, so AddVar "Counter", 10 stores ("counter", 10).
      vars.emplace_back(lower(p->rgvarg[1].str()), p->rgvarg[0]);
      return S_OK;
    }
    // at() throws for a DISPID that was never handed out instead of reading past the vector.
    Variant& v = vars.at(static_cast<std::size_t>(id - 2)).second;
    // A put replaces the stored value; any other call copies it out, and only when a result
    // pointer is given.
    if (flags & DISPATCH_PROPERTYPUT) v = p->rgvarg[0];
    else if (r) *r = v;
    return S_OK;
  }
  static std::u16string lower(std::u16string_view s) { return lowerCase(s); }
};

}  // namespace

TEST(VBScriptEngine, NamesThatAHostAddsLaterAreFoundByLaterCalls) {
  Harness h;
  auto holder = makeCom<VarHolder>();
  h.site->setItem(u"Vars", holder.get());
  // The holder is added after Host and is not marked as a source.
  h.engine->AddNamedItem(u"Vars", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS);
  ASSERT_EQ(h.parse(u"Sub Inc : Counter = Counter + 1 : End Sub\n"
                    u"Sub Init : AddVar \"Counter\", 10 : End Sub\n"),
            S_OK);
  // Before AddVar exists, Counter in Inc is an implicit local, so the call succeeds and changes
  // nothing that lasts.
  EXPECT_EQ(h.call(u"Inc", {}), S_OK) << "before AddVar the name is a local of the call";
  EXPECT_EQ(h.call(u"Init", {}), S_OK);
  EXPECT_EQ(h.call(u"Inc", {}), S_OK);
  EXPECT_EQ(h.call(u"Inc", {}), S_OK);
  ASSERT_EQ(holder->vars.size(), 1u);
  // Init stores 10 and the two later calls of Inc add 1 each, giving 12 in the holder itself.
  EXPECT_EQ(holder->vars[0].second.i4(), 12);
  EXPECT_TRUE(h.site->errors.empty());
}

TEST(VBScriptCompileErrors, ReportNumberTextAndPosition) {
  struct Case {
    const char16_t* code;
    std::uint16_t number;
    const char16_t* text;
    std::uint32_t line;
    std::int32_t column;
  };
  // Line and column are zero-based: in "x = = 1" column 4 is the second '=', and a missing End is
  // reported on the empty line after the last one.
  const Case cases[] = {
      {u"x = = 1", 1023, u"Expected expression", 0, 4},
      {u"Dim a\nIf a Then\n  a = 1\n", 1014, u"Expected 'End'", 3, 0},
      {u"For i = 1 10\nNext", 1013, u"Expected 'To'", 0, 10},
      {u"Loop", 1038, u"'loop' without 'do'", 0, 0},
      {u"Next", 1055, u"Unexpected 'Next'", 0, 0},
      {u"Exit For", 1039, u"Invalid 'exit' statement", 0, 5},
      {u"x = \"abc", 1033, u"Unterminated string constant", 0, 8},
      {u"x = 1 2", 1025, u"Expected end of statement", 0, 6},
      {u"Sub A\nEnd Function", 1016, u"Expected 'Sub'", 1, 4},
      {u"Select x", 1021, u"Expected 'Case'", 0, 7},
      {u"While x\n  x = 1\n", 1018, u"Expected 'Wend'", 2, 0},
      {u"Dim 1", 1010, u"Expected identifier", 0, 4},
      {u"x = 1 @ 2", 1032, u"Invalid character", 0, 6},
      {u"Foo(1, 2)", 1044, u"Cannot use parentheses when calling a Sub", 0, 0},
      {u"Sub A\nEnd Sub\nDim a", 1041, u"Name redefined", 2, 4},
      {u"If x Then\n  y = 1\n", 1014, u"Expected 'End'", 2, 0},
      {u"Do\n  x = 1\nWend", 1019, u"Expected 'Loop'", 2, 0},
      {u"For Each x Of a\nNext", 1046, u"Expected 'In'", 0, 11},
      {u"If x y = 1", 1017, u"Expected 'Then'", 0, 5},
      {u"x = (1 + 2", 1006, u"Expected ')'", 0, 10},
      {u"On Error Resume", 1002, u"Syntax error", 0, 15},
      {u"Property Get X\nEnd Property", 1002, u"Syntax error", 0, 0},
      {u"Class C\n  Echo 1\nEnd Class", 1024, u"Expected statement", 1, 2},
      {u"Class C\n  Property Get X\n  End Sub\nEnd Class", 1050, u"Expected 'Property'", 2, 6},
      {u"Class C\n  Public Sub A : End Sub\n  Sub A : End Sub\nEnd Class", 1041, u"Name redefined", 2, 0},
      // Option Explicit only first; one declaration per name and level; no
      // ranges or comparisons in Case.
      {u"x = 1\nOption Explicit", 1024, u"Expected statement", 1, 0},
      {u"Dim a\nDim b, a", 1041, u"Name redefined", 1, 7},
      {u"Const c = 1\nDim c", 1041, u"Name redefined", 1, 4},
      {u"Dim s\nSub S\nEnd Sub", 1041, u"Name redefined", 1, 0},
      {u"Sub S(p)\n  Dim p\nEnd Sub", 1041, u"Name redefined", 1, 6},
      {u"Function F\n  Dim x\n  If x Then Dim x\nEnd Function", 1041, u"Name redefined", 2, 16},
      {u"Select Case x\n  Case 1 To 9\nEnd Select", 1025, u"Expected end of statement", 1, 9},
      {u"Select Case x\n  Case Is > 2\nEnd Select", 1023, u"Expected expression", 1, 7},
  };
  for (const Case& c : cases) {
    ScriptErrorDetails e = onlyError(c.code);
    EXPECT_EQ(e.info.wCode, c.number);
    // The scode puts the number under 0x800A0000; for example 1023 gives 0x800A03FF.
    EXPECT_EQ(static_cast<std::uint32_t>(e.info.scode), 0x800A0000u | c.number);
    EXPECT_EQ(e.info.bstrDescription, c.text);
    EXPECT_EQ(e.info.bstrSource, u"Microsoft VBScript compilation error");
    EXPECT_EQ(e.line, c.line) << e.info.wCode;
    EXPECT_EQ(e.column, c.column) << e.info.wCode;
  }
}

TEST(VBScriptCompileErrors, KeepTheSourceLineAndTheStartingLine) {
  Harness h;
  // The second line fails, so the reported line is 10 + 1, and the source line is given without
  // its CRLF.
  h.parse(u"a = 1\r\nb = = 2\r\n", 10);
  ASSERT_EQ(h.site->errors.size(), 1u);
  EXPECT_EQ(h.site->errors[0].line, 11u);
  EXPECT_EQ(h.site->errors[0].sourceLine, u"b = = 2");
}

TEST(VBScriptCompileErrors, DeepNestingIsAnErrorNotACrash) {
  Harness h;
  // Two thousand nested parentheses must fail as error 28 rather than overflow the parser's stack.
  std::u16string deep = u"x = " + std::u16string(2000, u'(') + u"1" + std::u16string(2000, u')');
  EXPECT_EQ(h.parse(deep), SCRIPT_E_REPORTED);
  ASSERT_EQ(h.site->errors.size(), 1u);
  EXPECT_EQ(h.site->errors[0].info.wCode, 28);
  std::u16string chain = u"x = 1";
  // A chain of 5000 additions is deep in the same way, as a left-nested tree.
  for (int i = 0; i < 5000; ++i) chain += u" + 1";
  Harness h1;
  EXPECT_EQ(h1.parse(chain), SCRIPT_E_REPORTED);
  ASSERT_EQ(h1.site->errors.size(), 1u);
  EXPECT_EQ(h1.site->errors[0].info.wCode, 28);
  std::u16string blocks;
  // A thousand unclosed If blocks must also end in a reported error.
  for (int i = 0; i < 1000; ++i) blocks += u"If x Then\n";
  Harness h2;
  EXPECT_EQ(h2.parse(blocks), SCRIPT_E_REPORTED);
}

TEST(VBScriptEngine, DeepRecursionInsideDeepExpressionsIsAnError) {
  // The recursive call sits under 100 parentheses, or is the argument of
  // 100 nested calls of another function.
  std::u16string parens = std::u16string(100, u'(') + u"1 + F(n + 1)" + std::u16string(100, u')');
  std::u16string calls = u"F(n + 1)";
  for (int i = 0; i < 100; ++i) calls = u"G(" + calls + u")";
  for (const std::u16string& expression : {parens, calls}) {
    Harness h;
    std::u16string code = u"Function G(x)\n  G = x\nEnd Function\nFunction F(n)\n  F = " + expression +
                          u"\nEnd Function\n";
    ASSERT_EQ(h.parse(code), S_OK);
    // A run-time error in a host call comes back as DISP_E_EXCEPTION, and the site gets the
    // details.
    EXPECT_EQ(h.call(u"F", {Variant(std::int32_t(0))}), DISP_E_EXCEPTION);
    ASSERT_EQ(h.site->errors.size(), 1u);
    EXPECT_EQ(h.site->errors[0].info.wCode, 28);
    EXPECT_EQ(h.site->errors[0].info.bstrDescription, u"Out of stack space");
  }
}

TEST(VBScriptEngine, CallsProceduresByNameWithArgumentsInOrder) {
  Harness h;
  ASSERT_EQ(h.parse(u"Dim log\nFunction Join3(a, b, c)\n  Join3 = a & b & c\nEnd Function\n"
                    u"Sub Note(x) : log = log & x : End Sub\n"),
            S_OK);
  // Moving to Connected must succeed with procedures already parsed; the calls below also work
  // without it.
  ASSERT_EQ(h.engine->SetScriptState(ScriptState::Connected), S_OK);
  Variant r;
  // Procedure names ignore case, so join3 finds Join3.
  EXPECT_EQ(h.call(u"join3", {Variant(u"A"), Variant(u"B"), Variant(u"C")}, &r), S_OK);
  EXPECT_EQ(r.str(), u"ABC");
  EXPECT_EQ(h.call(u"Missing", {}), DISP_E_UNKNOWNNAME);
  // One argument for a three-parameter function is refused before the function runs.
  EXPECT_EQ(h.call(u"Join3", {Variant(u"A")}), DISP_E_BADPARAMCOUNT);

  // Globals persist across calls and across later texts.
  h.call(u"NOTE", {Variant(u"x")});
  h.call(u"Note", {Variant(u"y")});
  ASSERT_EQ(h.parse(u"Sub Show : Echo log : End Sub"), S_OK);
  h.call(u"Show", {});
  ASSERT_EQ(h.echoed.size(), 1u);
  EXPECT_EQ(h.echoed[0], u"xy");

  // Variables are properties of the script dispatch.
  ComPtr<IDispatch> d = h.script();
  DISPID id;
  // Global variables are found through the script dispatch in any case, here LOG.
  ASSERT_EQ(getIdOfName(d.get(), u"LOG", &id), S_OK);
  Variant value;
  EXPECT_EQ(invokeMember(d.get(), id, DISPATCH_PROPERTYGET, {}, &value), S_OK);
  EXPECT_EQ(value.str(), u"xy");
  // A put through the dispatch changes the variable the script itself reads, so Show then echoes
  // "z".
  EXPECT_EQ(invokeMember(d.get(), id, DISPATCH_PROPERTYPUT, {Variant(u"z")}, nullptr), S_OK);
  h.call(u"Show", {});
  EXPECT_EQ(h.echoed.back(), u"z");
}

TEST(VBScriptEngine, ByRefArgumentsFromTheHostAreWrittenBack) {
  Harness h;
  // Change takes its parameter ByRef by default; Keep declares ByVal, so its assignment stays
  // inside the call.
  ASSERT_EQ(h.parse(u"Sub Change(v) : v = v * 2 : End Sub\nSub Keep(ByVal v) : v = 0 : End Sub"), S_OK);
  Variant target(std::int32_t(21));
  EXPECT_EQ(h.call(u"Change", {Variant::byRef(&target)}), S_OK);
  // The doubled value reaches the host's own variant: 21 * 2 = 42.
  EXPECT_EQ(target.i4(), 42);
  EXPECT_EQ(h.call(u"Keep", {Variant::byRef(&target)}), S_OK);
  EXPECT_EQ(target.i4(), 42);
}

TEST(VBScriptEngine, RuntimeErrorsReachTheSiteAndLaterCallsStillWork) {
  Harness h;
  ASSERT_EQ(h.parse(u"Sub Bad\n  Dim a\n  a = 1 / 0\nEnd Sub\nSub Good : Echo \"ok\" : End Sub"), S_OK);
  EXPECT_EQ(h.call(u"Bad", {}), DISP_E_EXCEPTION);
  ASSERT_EQ(h.site->errors.size(), 1u);
  const ScriptErrorDetails& e = h.site->errors[0];
  EXPECT_EQ(e.info.wCode, 11);
  // 0x800A000B is 0x800A0000 with error number 11.
  EXPECT_EQ(static_cast<std::uint32_t>(e.info.scode), 0x800A000Bu);
  EXPECT_EQ(e.info.bstrSource, u"Microsoft VBScript runtime error");
  EXPECT_EQ(e.info.bstrDescription, u"Division by zero");
  EXPECT_EQ(e.line, 2u);
  EXPECT_EQ(e.column, 2);  // the statement
  EXPECT_EQ(h.call(u"Good", {}), S_OK);
  EXPECT_EQ(h.echoed, std::vector<std::u16string>{u"ok"});
  // Balanced counts show the engine ended each of its site notifications, including the one for
  // the failed call.
  EXPECT_EQ(h.site->enterCount, h.site->leaveCount);
}

TEST(VBScriptEngine, TopLevelErrorsStopTheTextButKeepWhatRan) {
  Harness h;
  EXPECT_EQ(h.parse(u"Dim kept : kept = 1\nx = CInt(\"bad\")\nkept = 2\nSub Show : Echo kept : End Sub"),
            SCRIPT_E_REPORTED);
  ASSERT_EQ(h.site->errors.size(), 1u);
  EXPECT_EQ(h.site->errors[0].info.wCode, 13);
  EXPECT_EQ(h.site->errors[0].line, 1u);
  EXPECT_EQ(h.call(u"Show", {}), S_OK);
  EXPECT_EQ(h.echoed, std::vector<std::u16string>{u"1"});
}

TEST(VBScriptEngine, AsksTheSiteForNamedItemsOnFirstUseOnly) {
  Harness h;
  h.engine->AddNamedItem(u"Other", SCRIPTITEM_ISVISIBLE);
  // Names of items ignore case, so "host" clashes with the Host added by the Harness.
  EXPECT_EQ(h.engine->AddNamedItem(u"host", SCRIPTITEM_ISVISIBLE), E_INVALIDARG);
  ASSERT_EQ(h.parse(u"Sub Use : Host.Value = Host.Value + 1 : End Sub"), S_OK);
  // Parsing alone does not ask the site for items.
  EXPECT_TRUE(h.site->itemRequests.empty());
  h.host->value = Variant(std::int32_t(1));
  h.call(u"Use", {});
  h.call(u"Use", {});
  EXPECT_EQ(h.host->value.i4(), 3);
  // Two calls produced a single request; the engine keeps the object after its first use.
  EXPECT_EQ(h.site->itemRequests, std::vector<std::u16string>{u"Host"});
  // An item the site does not know is no object.
  EXPECT_EQ(h.parse(u"Other.Foo"), SCRIPT_E_REPORTED);
  EXPECT_EQ(h.site->errors.back().info.wCode, 424);
}

TEST(VBScriptEngine, RunBudgetStopsARunawayCallEvenUnderOnErrorResumeNext) {
  Harness h;
  // Long enough for the statement before the loop, however loaded the
  // machine.
  h.engine->SetRunBudget(std::chrono::milliseconds(500));
  ASSERT_EQ(h.parse(u"Sub Spin\n  On Error Resume Next\n  Do\n    x = x + 1\n  Loop\nEnd Sub\nSub Quick : Echo 1 : End Sub"),
            S_OK);
  EXPECT_EQ(h.call(u"Spin", {}), DISP_E_EXCEPTION);
  ASSERT_EQ(h.site->errors.size(), 1u);
  // A budget stop is reported as E_ABORT rather than as a VBScript error number.
  EXPECT_EQ(h.site->errors[0].info.scode, E_ABORT);
  // Stopped at the statement that was running.
  EXPECT_EQ(h.site->errors[0].line, 3u);
  // The budget is per call: the next call runs normally.
  EXPECT_EQ(h.call(u"Quick", {}), S_OK);
}

// Statements that each take long (texts of many megabytes) must not carry
// a call past its budget: the engine checks at every statement and inside
// long built-ins. The bound is generous, and in processor time, which a
// loaded machine does not stretch (within its budget of wall time a call
// cannot use more); the benchmark times it precisely.
TEST(VBScriptEngine, RunBudgetHoldsForExpensiveStatements) {
  struct Case {
    const char16_t* code;
    int budgetMs;
  } cases[] = {
      // Doubling a text: past the ceiling each turn fails, and the loop
      // goes on under On Error Resume Next.
      {u"On Error Resume Next\ns = \"x\"\nDo\n  s = s & s\nLoop", 500},
      // Copies of a 50 MB text.
      {u"s = Space(25 * 1024 * 1024)\nFor pass = 1 To 100000\n  t = UCase(s)\nNext", 2000},
      // One long built-in: a text comparison scan over a large text.
      {u"s = Space(60000000)\nDo\n  n = InStr(1, s, \"xy\", vbTextCompare)\nLoop", 500},
  };
  for (const Case& c : cases) {
    Harness h;
    h.engine->SetRunBudget(std::chrono::milliseconds(c.budgetMs));
    const std::clock_t start = std::clock();
    // The text runs while it is parsed, so the stop arrives as SCRIPT_E_REPORTED from parse.
    EXPECT_EQ(h.parse(c.code), SCRIPT_E_REPORTED);
    // Processor time in milliseconds; the check allows twice the budget plus 1500, for example
    // 2500 ms for a budget of 500.
    const long took = long(double(std::clock() - start) * 1000 / CLOCKS_PER_SEC);
    ASSERT_EQ(h.site->errors.size(), 1u);
    EXPECT_EQ(h.site->errors[0].info.scode, E_ABORT);
    EXPECT_EQ(h.site->errors[0].info.bstrDescription, u"Script stopped: it ran longer than its time budget");
    EXPECT_LT(took, 2 * c.budgetMs + 1500) << "budget " << c.budgetMs;
  }
}

// Reading a text variable never copies its text: built-ins, parameters
// (ByVal and ByRef), loops over it and assignments all see the one buffer,
// and only a new text (a concatenation) has its own.
TEST(VBScriptEngine, ReadingATextVariableSharesItsText) {
  Harness h;
  // Each of the 1000 passes sets n to 100000 + 0 + 200000 + 2 = 300002: Mid from position 99999 of
  // 100000 characters leaves 2.
  ASSERT_EQ(h.parse(u"Dim s, t, u, n\n"
                    u"s = String(100000, \"a\")\n"
                    u"Function Peek(ByVal x, y)\n  Peek = Len(x) + Len(y)\nEnd Function\n"
                    u"For i = 1 To 1000\n  n = Len(s) + InStr(s, \"b\") + Peek(s, s) + Len(Mid(s, 99999))\nNext\n"
                    u"t = s\n"
                    u"u = s & \"\"\n"),
            S_OK);
  ComPtr<IDispatch> d = h.script();
  auto read = [&d](const char16_t* name) {
    DISPID id = DISPID_UNKNOWN;
    Variant value;
    EXPECT_EQ(getIdOfName(d.get(), name, &id), S_OK);
    EXPECT_EQ(invokeMember(d.get(), id, DISPATCH_PROPERTYGET, {}, &value), S_OK);
    return value;
  };
  Variant s = read(u"s"), t = read(u"t"), u = read(u"u"), n = read(u"n");
  ASSERT_TRUE(s.isString() && t.isString() && u.isString());
  EXPECT_EQ(s.str().size(), 100000u);
  // Equal buffer addresses show that t = s shared the text; u, made by concatenation, has a buffer
  // of its own.
  EXPECT_EQ(t.str().data(), s.str().data());
  EXPECT_NE(u.str().data(), s.str().data());
  EXPECT_EQ(n.i4(), 300002);
}

// Past the ceiling on script values the statement that allocates fails with
// error 7 at its own position, and On Error Resume Next can handle it.
TEST(VBScriptEngine, MemoryCeilingStopsTheAllocatingStatement) {
  Harness h;
  // The ceiling is 1 MiB (1048576 bytes) of script values.
  h.engine->SetMemoryCeiling(std::size_t(1) << 20);
  EXPECT_EQ(h.parse(u"Dim s, keep(99)\ns = Space(100000)\nFor i = 0 To 99\n  keep(i) = s\nNext"), SCRIPT_E_REPORTED);
  ASSERT_EQ(h.site->errors.size(), 1u);
  EXPECT_EQ(h.site->errors[0].info.wCode, 7);
  EXPECT_EQ(h.site->errors[0].info.bstrDescription, u"Out of memory");
  EXPECT_EQ(h.site->errors[0].line, 3u);
  EXPECT_EQ(h.site->errors[0].column, 2);
  // Values that are let go free their room: the same work in a loop that
  // keeps one copy at a time runs to its end.
  h.site->errors.clear();
  // After Erase the loop keeps only the latest t; its last value is the 100000 spaces followed by
  // "99", 100002 characters in all.
  EXPECT_EQ(h.parse(u"Erase keep\nFor i = 0 To 99\n  t = s & i\nNext\nEcho Len(t)"), S_OK);
  EXPECT_EQ(h.echoed, std::vector<std::u16string>{u"100002"});
  // Arrays count too, and the error can be handled.
  EXPECT_EQ(h.parse(u"On Error Resume Next\nReDim big(100000)\nEcho Err.Number"), S_OK);
  EXPECT_EQ(h.echoed.back(), u"7");
  EXPECT_TRUE(h.site->errors.empty());
}

TEST(VBScriptEngine, InterruptScriptStopsTheRunningScript) {
  Harness h;
  // A budget of 0 sets no time limit, so only InterruptScript can end this endless loop.
  h.engine->SetRunBudget(std::chrono::milliseconds(0));
  int seen = 0;
  h.host->echo = [&](const std::u16string&) {
    // The interrupt comes from inside a host callback on the third Echo; seen may pass 3 if the
    // engine checks only at a later statement.
    if (++seen == 3) h.engine->InterruptScript();
  };
  ASSERT_EQ(h.parse(u"Sub Spin\n  Do\n    Echo 1\n  Loop\nEnd Sub"), S_OK);
  EXPECT_EQ(h.call(u"Spin", {}), DISP_E_EXCEPTION);
  EXPECT_GE(seen, 3);
  ASSERT_EQ(h.site->errors.size(), 1u);
  EXPECT_EQ(h.site->errors[0].info.scode, E_ABORT);
}

TEST(VBScriptEngine, ClosingFromInsideTheScriptStopsItQuietly) {
  Harness h;
  h.host->echo = [&](const std::u16string& line) {
    h.echoed.push_back(line);
    // Closing from inside a host call must succeed and end the running call.
    EXPECT_EQ(h.engine->Close(), S_OK);
  };
  ASSERT_EQ(h.parse(u"Sub Go\n  Echo 1\n  Echo 2\nEnd Sub"), S_OK);
  h.call(u"Go", {});
  // Echo 2 never runs, and the close is not reported as an error.
  EXPECT_EQ(h.echoed, std::vector<std::u16string>{u"1"});
  EXPECT_TRUE(h.site->errors.empty());
  EXPECT_EQ(h.site->states.back(), ScriptState::Closed);
  // A closed engine refuses new text with E_UNEXPECTED.
  EXPECT_EQ(h.parse(u"x = 1"), E_UNEXPECTED);
}

TEST(VBScriptEngine, ScriptObjectsServeTheHostAndOutliveTheirEngineSafely) {
  Harness h;
  ASSERT_EQ(h.parse(u"Class K\n  Public V\n  Public Function Half(n) : Half = n / 2 : End Function\n"
                    u"  Public Sub Fail : Err.Raise 9 : End Sub\nEnd Class\n"
                    u"Set Host.Value = New K\nHost.Value.V = \"seven\""),
            S_OK);
  ASSERT_TRUE(h.host->value.isObject());
  // The test keeps its own reference, so the object outlives Host's copy and the engine.
  ComPtr<IDispatch> object(h.host->value.dispatch());
  DISPID half, fail, v;
  ASSERT_EQ(getIdOfName(object.get(), u"HALF", &half), S_OK);
  ASSERT_EQ(getIdOfName(object.get(), u"fail", &fail), S_OK);
  ASSERT_EQ(getIdOfName(object.get(), u"v", &v), S_OK);
  Variant r;
  EXPECT_EQ(invokeMember(object.get(), half, DISPATCH_METHOD, {Variant(std::int32_t(9))}, &r), S_OK);
  // 9 / 2 is a floating-point division, read back as a double of 4.5.
  EXPECT_EQ(r.r8(), 4.5);
  EXPECT_EQ(invokeMember(object.get(), v, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.str(), u"seven");
  ExcepInfo info;
  // Err.Raise 9 inside a method called by the host arrives as DISP_E_EXCEPTION with the number in
  // ExcepInfo.
  EXPECT_EQ(invokeMember(object.get(), fail, DISPATCH_METHOD, {}, &r, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 9);
  ASSERT_EQ(h.site->errors.size(), 1u) << "errors of host calls reach the site";
  EXPECT_EQ(h.site->errors[0].line, 3u);

  // After the close the held object answers every call with E_UNEXPECTED instead of reaching into
  // the freed engine.
  h.host->value.clear();
  h.engine->Close();
  EXPECT_EQ(getIdOfName(object.get(), u"Half", &half), E_UNEXPECTED);
  EXPECT_EQ(invokeMember(object.get(), half, DISPATCH_METHOD, {Variant(std::int32_t(1))}, &r), E_UNEXPECTED);
}

// Every IDispatch the engine hands out answers null arguments with an
// error instead of reading through them, and a null name as an unknown one.
TEST(VBScriptEngine, DispatchObjectsRefuseNullArguments) {
  Harness h;
  ASSERT_EQ(h.parse(u"Class C : Public V : End Class\n"
                    u"Set Host.Item(\"err\") = Err\n"
                    u"Set Host.Item(\"regexp\") = New RegExp\n"
                    u"Set Host.Item(\"class\") = New C\n"),
            S_OK);
  // Four objects are checked: the script dispatch, Err, a RegExp and an instance of class C.
  std::vector<std::pair<std::string, ComPtr<IDispatch>>> objects = {{"script", h.script()}};
  for (const auto& [key, value] : h.host->items) {
    ASSERT_TRUE(value.isObject()) << std::string(key.begin(), key.end());
    objects.emplace_back(std::string(key.begin(), key.end()), ComPtr<IDispatch>(value.dispatch()));
  }
  ASSERT_EQ(objects.size(), 4u);
  const char16_t* name[] = {u"x"};
  const char16_t* nullName[] = {nullptr};
  for (const auto& [what, object] : objects) {
    // The id is preset to 7, so the check below proves the unknown-name call wrote DISPID_UNKNOWN.
    DISPID id = 7;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, nullptr, 1, LOCALE_USER_DEFAULT, &id), E_POINTER) << what;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, name, 1, LOCALE_USER_DEFAULT, nullptr), E_POINTER) << what;
    EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, nullName, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME) << what;
    EXPECT_EQ(id, DISPID_UNKNOWN) << what;
    EXPECT_EQ(object->GetTypeInfoCount(nullptr), E_POINTER) << what;
  }
}

// A RegExp handed to the host works through IDispatch: properties, a
// match run under the engine's budget, its errors as DISP_E_EXCEPTION (and
// reported to the site, as for script objects), and nothing once the
// engine is closed.
TEST(VBScriptEngine, RegExpObjectsServeTheHost) {
  Harness h;
  ASSERT_EQ(h.parse(u"Set Host.Value = New RegExp\nHost.Value.Pattern = \"b+\""), S_OK);
  ASSERT_TRUE(h.host->value.isObject());
  ComPtr<IDispatch> re(h.host->value.dispatch());
  std::u16string typeName;
  ComPtr<ITypeInfo> info;
  // The type info names the RegExp's interface IRegExp2.
  ASSERT_EQ(re->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &typeName), S_OK);
  EXPECT_EQ(typeName, u"IRegExp2");
  DISPID pattern, replace, global;
  ASSERT_EQ(getIdOfName(re.get(), u"PATTERN", &pattern), S_OK);
  ASSERT_EQ(getIdOfName(re.get(), u"replace", &replace), S_OK);
  ASSERT_EQ(getIdOfName(re.get(), u"Global", &global), S_OK);
  // With Global set, Replace changes every match and not only the first.
  EXPECT_EQ(invokeMember(re.get(), global, DISPATCH_PROPERTYPUT, {Variant(true)}, nullptr), S_OK);
  Variant r;
  EXPECT_EQ(invokeMember(re.get(), replace, DISPATCH_METHOD, {Variant(u"abbcb"), Variant(u"-")}, &r), S_OK);
  // Each run of b in "abbcb" becomes "-", giving "a-c-".
  EXPECT_EQ(r.str(), u"a-c-");

  ExcepInfo error;
  // A bad pattern is accepted when set; it fails only when the object is used.
  EXPECT_EQ(invokeMember(re.get(), pattern, DISPATCH_PROPERTYPUT, {Variant(u"[b")}, nullptr), S_OK);
  EXPECT_EQ(invokeMember(re.get(), replace, DISPATCH_METHOD, {Variant(u"abc"), Variant(u"-")}, &r, &error),
            DISP_E_EXCEPTION);
  EXPECT_EQ(error.wCode, 5019);
  EXPECT_EQ(error.bstrDescription, u"Expected ']' in regular expression");
  // The error reaches the site as well as the caller's ExcepInfo.
  ASSERT_EQ(h.site->errors.size(), 1u);

  // A match that would backtrack for ages ends with the budget.
  EXPECT_EQ(invokeMember(re.get(), pattern, DISPATCH_PROPERTYPUT, {Variant(u"(a|aa)*b")}, nullptr), S_OK);
  // The budget set now applies to the host's calls into the object, which until now ran without a
  // limit.
  h.engine->SetRunBudget(std::chrono::milliseconds(100));
  EXPECT_EQ(invokeMember(re.get(), replace, DISPATCH_METHOD,
                         {Variant(std::u16string(60, u'a')), Variant(u"-")}, &r, &error),
            DISP_E_EXCEPTION);
  // The backtracking match is stopped as a budget stop (E_ABORT), not as a pattern error.
  EXPECT_EQ(static_cast<std::uint32_t>(error.scode), static_cast<std::uint32_t>(E_ABORT));

  h.host->value.clear();
  h.engine->Close();
  // The RegExp, like script objects, answers with E_UNEXPECTED once the engine is closed.
  EXPECT_EQ(getIdOfName(re.get(), u"Pattern", &pattern), E_UNEXPECTED);
  EXPECT_EQ(invokeMember(re.get(), replace, DISPATCH_METHOD, {Variant(u"a"), Variant(u"b")}, &r), E_UNEXPECTED);
}

// A run-time error points at the start of the statement that failed; an
// error inside a called procedure (or default member) keeps its own
// statement's position; an ElseIf, a Case or a Loop Until on a line of its
// own is the statement there. Each error is reported once.
TEST(VBScriptEngine, RuntimeErrorsPointAtTheFailingStatement) {
  struct Case {
    const char16_t* code;
    std::uint16_t number;
    std::uint32_t line;
    std::int32_t column;
  };
  // Columns are zero-based starting points of statements: in "If True Then a = 1 : b = 1 / 0"
  // column 21 is where b begins.
  const Case cases[] = {
      {u"x = 1 + (1 / 0)", 11, 0, 0},
      {u"Echo \"a\" & CInt(\"b\")", 13, 0, 0},
      {u"x = Len(\"ab\") * Mid(\"x\", 0)", 5, 0, 0},
      {u"a = 1 : b = Mid(\"x\", 0)", 5, 0, 8},
      {u"If True Then a = 1 : b = 1 / 0", 11, 0, 21},
      {u"Sub S\n    x = 2 + \"b\"\nEnd Sub\nS", 13, 1, 4},
      {u"Function F(n)\n  F = n / 0\nEnd Function\nx = 2 + F(1)", 11, 1, 2},
      {u"Class C\n  Public Default Property Get V\n    V = 1 / 0\n  End Property\nEnd Class\nx = New C + 1", 11, 2, 4},
      {u"Option Explicit\nDim a\na = 1 + b", 500, 2, 0},
      {u"x = Eval(\"1 +\")", 1002, 0, 0},
      {u"Dim a(1)\na(5) = 1 + 1", 9, 1, 0},
      {u"Set re = New RegExp\nre.Pattern = \"(\"\nIf re.Test(\"x\") Then Echo 1", 5020, 2, 0},
      {u"x = 2\nIf x = 1 Then\nElseIf x / 0 Then\nEnd If", 11, 2, 0},
      {u"Select Case 2\n  Case 1\n  Case 2 / 0\nEnd Select", 11, 2, 2},
      {u"Do\n Loop Until 1 / 0", 11, 1, 1},
  };
  for (const Case& c : cases) {
    // Each case runs in its own fresh engine through onlyError, which also checks that one error
    // was reported.
    ScriptErrorDetails e = onlyError(c.code);
    EXPECT_EQ(e.info.wCode, c.number) << std::string(c.code, c.code + std::char_traits<char16_t>::length(c.code));
    EXPECT_EQ(e.line, c.line) << e.info.wCode;
    EXPECT_EQ(e.column, c.column) << e.info.wCode;
  }
}

TEST(VBScriptEngine, DialogsNeedTheSitesDialogService) {
  Harness h;
  // Without a dialog service from the site, MsgBox fails with error 70.
  EXPECT_EQ(h.parse(u"MsgBox \"hi\""), SCRIPT_E_REPORTED);
  ASSERT_EQ(h.site->errors.size(), 1u);
  EXPECT_EQ(h.site->errors[0].info.wCode, 70);
  EXPECT_EQ(h.site->errors[0].info.bstrDescription, u"Permission denied");

  auto dialogs = makeCom<FakeScriptDialogs>();
  // The queued answers stand for the user's replies: MsgBox returns 7, and InputBox returns
  // nothing, as if cancelled.
  dialogs->messageAnswers.push_back(7);
  dialogs->inputAnswers.push_back(std::nullopt);
  h.site->setDialogs(dialogs.get());
  EXPECT_EQ(h.parse(u"Echo MsgBox(\"Save?\", vbYesNoCancel, \"Pad\"), InputBox(\"Name\") = \"\""), S_OK);
  // A cancelled InputBox compares equal to "", so Echo prints both arguments separated by a space:
  // "7 True".
  EXPECT_EQ(h.echoed, std::vector<std::u16string>{u"7 True"});
  ASSERT_EQ(dialogs->shown.size(), 2u);
  EXPECT_EQ(dialogs->shown[0].prompt, u"Save?");
  EXPECT_EQ(dialogs->shown[0].title, u"Pad");
  // 3 is the value of vbYesNoCancel.
  EXPECT_EQ(dialogs->shown[0].buttons, 3);
}

TEST(VBScriptEngine, StatesResetAndClose) {
  Harness h;
  ASSERT_EQ(h.parse(u"Dim v : v = 5\nSub Show : Echo v : End Sub"), S_OK);
  EXPECT_EQ(h.engine->SetScriptState(ScriptState::Connected), S_OK);
  // Going back to Uninitialized drops the parsed script but keeps the named items.
  EXPECT_EQ(h.engine->SetScriptState(ScriptState::Uninitialized), S_OK);
  EXPECT_EQ(h.call(u"Show", {}), DISP_E_UNKNOWNNAME) << "an uninitialised engine forgets the script";
  ASSERT_EQ(h.parse(u"Sub Show : Echo Host.Value : End Sub"), S_OK);
  EXPECT_EQ(h.call(u"Show", {}), S_OK) << "named items survive the reset";
  // The dispatch is fetched before Close so the test can show that it is refused afterwards.
  ComPtr<IDispatch> stale = h.script();
  EXPECT_EQ(h.engine->Close(), S_OK);
  EXPECT_EQ(h.site->states.back(), ScriptState::Closed);
  DISPID id;
  EXPECT_EQ(getIdOfName(stale.get(), u"Show", &id), E_UNEXPECTED);
  EXPECT_EQ(h.parse(u"x = 1"), E_UNEXPECTED);
}

TEST(VBScriptEngine, EvaluatesExpressionsAndRegistersAsVBScript) {
  ScriptLanguageRegistry registry;
  // Registration makes the engine available under the language name "vbscript".
  vbscript::registerEngine(registry);
  ComPtr<ScriptEngine> engine;
  ASSERT_EQ(registry.createEngine(u"vbscript", engine.put()), S_OK);
  auto site = makeCom<FakeScriptSite>();
  engine->SetScriptSite(site.get());
  Variant result;
  // SCRIPTTEXT_ISEXPRESSION evaluates the text and returns its value instead of running
  // statements; the engine gets only a site here, and no InitNew.
  EXPECT_EQ(engine->ParseScriptText(u"1 + 2 * 3", u"", nullptr, u"", 0, 0, SCRIPTTEXT_ISEXPRESSION, &result, nullptr),
            S_OK);
  // Precedence gives 1 + 6 = 7, held as a 16-bit integer.
  EXPECT_EQ(result.i2(), 7);
  engine->Close();
}
