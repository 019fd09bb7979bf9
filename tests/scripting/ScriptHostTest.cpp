// The script host with the recording engine: engine life, named items,
// calls by name, error reporting and the host's messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptFixtures.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/FakeScriptEngine.h"
#include "clavo/script/FakeScriptSite.h"
#include "clavo/script/ScriptLanguages.h"
#include "clavo/scripting/ApplicationExceptions.h"
#include "clavo/scripting/ScriptHost.h"

using namespace clavo;
using namespace clavo::scripting;
using namespace clavo::scripting::testing;
using script::FakeScriptEngine;

namespace {

// Builds error details for a test error: wCode and scode both come from `code`, the column is
// always 2, and the source names a VBScript compilation error.
script::ScriptErrorDetails scriptError(const char16_t* description, std::uint32_t line, std::uint16_t code) {
  script::ScriptErrorDetails d;
  d.info.wCode = code;
  d.info.scode = com::makeControlError(code);
  d.info.bstrSource = u"VBScript compilation error";
  d.info.bstrDescription = description;
  d.line = line;
  d.column = 2;
  return d;
}

// Counts only entries that match exactly.
long countOf(const std::vector<std::string>& log, const std::string& entry) {
  return std::count(log.begin(), log.end(), entry);
}

// Registers a VBScript factory that makes a new recording engine on each request, keeps it in
// `engines`, and defines "Proc", which stores its arguments in `received` and returns how many
// there were. `prepare` lets a test change each new engine before it is returned. Reported
// exceptions are collected in `reported`, and OnError records the source line of the host's last
// error.
class ScriptHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestClasses();
    script::ScriptLanguageRegistry::instance().registerLanguage(u"VBScript", script::CLSID_VBScript, [this] {
      auto engine = com::makeCom<FakeScriptEngine>();
      engines.push_back(engine);
      engine->defineProcedure(u"Proc", [this](FakeScriptEngine&, const std::vector<Variant>& args, Variant* r) {
        received = args;
        *r = Variant(std::int32_t(int(args.size())));
        return com::S_OK;
      });
      if (prepare) prepare(*engine);
      return ComPtr<script::ScriptEngine>(engine);
    });
    SetApplicationExceptionHandler([this](const Exception& e) { reported.push_back(e.message()); });
    host = std::make_unique<THsScript>(&window);
    host->OnError = model::TNotifyEvent(this, [this](model::TObject* sender) {
      EXPECT_EQ(sender, host.get());
      errorLines.push_back(host->LastError()->SourceLine);
    });
  }
  void TearDown() override {
    // The host goes first, while the handler and the language it may still use are there; the
    // language registry is one shared instance, so VBScript is removed to leave it as it was.
    host.reset();
    SetApplicationExceptionHandler({});
    script::ScriptLanguageRegistry::instance().unregisterLanguage(u"VBScript");
  }
  Variant callProc(const std::u16string& name = u"Proc", const Variant& args = Variant()) {
    Variant result;
    // The result starts as a default Variant and keeps that value when no procedure sets it.
    host->CallFunction(name, args, result);
    return result;
  }

  TScriptNode window{nullptr};
  std::unique_ptr<THsScript> host;
  std::vector<ComPtr<FakeScriptEngine>> engines;
  std::function<void(FakeScriptEngine&)> prepare;
  std::vector<Variant> received;
  std::vector<std::string> reported;
  std::vector<AnsiString> errorLines;
};

TEST_F(ScriptHostTest, PreparesAnEngineWithItsNamedItemsInOrder) {
  host->AddDispatch(u"Clavo", ObjectToDispatch(&window).get(), true);
  host->SetCode(u"' keyboard script");
  // No engine exists until the first call.
  EXPECT_TRUE(engines.empty());  // nothing before the first call
  // The log shows the order of setup: site, InitNew, the named items Script, hsVariants and then
  // the added Clavo, the parse, the state change and the dispatch, then the call itself.
  EXPECT_EQ(callProc().i4(), 0);
  ASSERT_EQ(engines.size(), 1u);
  FakeScriptEngine& engine = *engines[0];
  EXPECT_EQ(engine.log, (std::vector<std::string>{"SetScriptSite", "InitNew", "AddNamedItem Script 6",
                                                  "AddNamedItem hsVariants 14", "AddNamedItem Clavo 14",
                                                  "ParseScriptText", "SetScriptState 2", "GetScriptDispatch",
                                                  "Invoke Proc 1"}));
  EXPECT_EQ(engine.parsedText, u"' keyboard script");
  // The run budget starts at 5000 ms, and changes to the budget and to the memory ceiling reach an
  // engine that is already running.
  EXPECT_EQ(engine.budget(), std::chrono::milliseconds(5000));
  host->SetRunBudget(std::chrono::milliseconds(250));
  EXPECT_EQ(engine.budget(), std::chrono::milliseconds(250));
  EXPECT_EQ(engine.memoryCeiling(), script::kDefaultMemoryCeiling);
  host->SetMemoryCeiling(std::size_t(1) << 20);
  EXPECT_EQ(engine.memoryCeiling(), std::size_t(1) << 20);

  // The engine reaches the named objects through the site.
  EXPECT_EQ(get(engine.itemObject(u"script").get(), u"Code").str(), u"' keyboard script");
  // The window is a TScriptNode, so its wrapper has TNodeInvoke's "Twice", and 2 gives 4.
  EXPECT_EQ(get(engine.itemObject(u"Clavo").get(), u"Twice", {Variant(std::int32_t(2))}).i4(), 4);
  com::IUnknown* item = nullptr;
  // An unknown item gives TYPE_E_ELEMENTNOTFOUND; a known item asked for with no info flags gives
  // E_INVALIDARG, and in neither case is `item` set.
  EXPECT_EQ(engine.site()->GetItemInfo(u"Missing", script::SCRIPTINFO_IUNKNOWN, &item, nullptr),
            com::TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(engine.site()->GetItemInfo(u"Clavo", 0, &item, nullptr), com::E_INVALIDARG);
  EXPECT_EQ(item, nullptr);
}

// The site answers E_NOTIMPL for the locale and the document version, and S_OK when told the
// script ended.
TEST_F(ScriptHostTest, SiteLeavesLocaleVersionAndEndingToTheEngine) {
  host->SetCode(u"code");
  callProc();
  ComPtr<script::ScriptSite> site = engines[0]->site();
  com::LCID lcid = 0;
  EXPECT_EQ(site->GetLCID(&lcid), com::E_NOTIMPL);
  std::u16string version;
  EXPECT_EQ(site->GetDocVersionString(&version), com::E_NOTIMPL);
  EXPECT_EQ(site->OnScriptTerminate(nullptr, nullptr), com::S_OK);
}

// Choosing a language switches ClsId to the class id it was registered with; the window handle
// starts at 0.
TEST_F(ScriptHostTest, TheLanguageChoosesTheEngineClass) {
  EXPECT_EQ(host->ClsId(), script::CLSID_VBScript);
  EXPECT_EQ(host->WindowHandle(), 0u);
  const com::Guid other = com::guid("0E59F1D5-1FBE-11D0-8FF2-00A0D10038BC");
  script::ScriptLanguageRegistry::instance().registerLanguage(u"OtherScript", other,
                                                              [] { return ComPtr<script::ScriptEngine>(); });
  host->SetLanguage(u"OtherScript");
  EXPECT_EQ(host->ClsId(), other);
  EXPECT_EQ(host->Language(), u"OtherScript");
  host->SetLanguage(u"VBScript");
  EXPECT_EQ(host->ClsId(), script::CLSID_VBScript);
  script::ScriptLanguageRegistry::instance().unregisterLanguage(u"OtherScript");
}

// Names are found without regard to case; "HSVARIANTS" is the wrapper of the host's Vars object.
TEST_F(ScriptHostTest, NamedObjectsAreFoundWithoutRegardToCase) {
  ComPtr<IDispatch> clavo = ObjectToDispatch(&window);
  host->AddDispatch(u"Clavo", clavo.get(), true);
  EXPECT_EQ(host->DispatchList().FindDispatch("CLAVO"), clavo.get());
  EXPECT_EQ(host->DispatchList().FindDispatch("Missing"), nullptr);
  EXPECT_EQ(host->GetDispatch("clavo").get(), clavo.get());
  EXPECT_EQ(host->GetDispatch("HSVARIANTS").get(), ObjectToDispatch(host->Vars()).get());
}

TEST_F(ScriptHostTest, ParsesOncePerEngineAndPassesArgumentsInOrder) {
  host->SetCode(u"code");
  // An array of three arguments reaches the procedure as three arguments in order; a single value
  // becomes one argument and Null none. The code is parsed once per engine, but the state is set
  // on each of the three calls.
  EXPECT_EQ(callProc(u"proc", VarArrayOf({Variant(u"A"), Variant(u"B"), Variant(u"C")})).i4(), 3);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].str(), u"A");
  EXPECT_EQ(received[1].str(), u"B");
  EXPECT_EQ(received[2].str(), u"C");
  EXPECT_EQ(callProc(u"PROC", Variant(std::int32_t(7))).i4(), 1);
  EXPECT_EQ(received[0].i4(), 7);
  EXPECT_EQ(callProc(u"Proc", Variant::null()).i4(), 0);
  ASSERT_EQ(engines.size(), 1u);
  EXPECT_EQ(countOf(engines[0]->log, "ParseScriptText"), 1);
  EXPECT_EQ(countOf(engines[0]->log, "SetScriptState 2"), 3);
}

// The same code keeps the engine, so the script's globals survive between calls.
TEST_F(ScriptHostTest, KeepsTheEngineForTheSameCodeAndRenewsItForNewCode) {
  host->SetCode(u"first");
  callProc();
  host->SetCode(u"first");
  callProc();
  EXPECT_EQ(engines.size(), 1u);  // the script's globals live on

  // New code releases the engine at once, after setting its state to 0, and the next call makes a
  // new engine that parses the new code.
  host->SetCode(u"second");
  EXPECT_EQ(host->Engine(), nullptr);
  EXPECT_EQ(engines[0]->log.back(), "SetScriptState 0");
  callProc();
  ASSERT_EQ(engines.size(), 2u);
  EXPECT_EQ(engines[1]->parsedText, u"second");

  // A language chosen again and a new named object release it too.
  host->SetLanguage(u"vbscript");
  EXPECT_EQ(host->Language(), u"vbscript");
  EXPECT_EQ(host->Engine(), nullptr);
  callProc();
  host->AddDispatch(u"Extra", ObjectToDispatch(&window).get(), false);
  EXPECT_EQ(host->Engine(), nullptr);
  callProc();
  ASSERT_EQ(engines.size(), 4u);
  EXPECT_EQ(engines[3]->namedItems.back().first, u"Extra");
}

TEST_F(ScriptHostTest, ReportsASyntaxErrorOnEveryCallUntilTheCodeChanges) {
  const std::u16string bad = u"Sub Proc\r\n  bad line\r\nEnd Sub";
  // Only the bad code gets a parse error, so the code set later parses.
  prepare = [&](FakeScriptEngine& e) {
    if (host->Code() == bad) e.parseError = scriptError(u"Expected statement", 1, 1024);
  };
  host->SetCode(bad);
  // Each call makes a new engine, fails the parse and reports again, so two calls give two engines
  // and two reports.
  for (int i = 0; i < 2; ++i) {
    Variant r = callProc();
    EXPECT_TRUE(r.isEmpty());
  }
  const std::string message = "Script Error\r\nExpected statement\r\nAt line 1\r\n  bad line";
  EXPECT_EQ(reported, (std::vector<std::string>{message, message}));
  EXPECT_EQ(errorLines, (std::vector<AnsiString>{"  bad line"_ansi, "  bad line"_ansi}));
  EXPECT_EQ(engines.size(), 2u);
  EXPECT_EQ(host->Engine(), nullptr);
  // The last error is cleared once reported, but its code of 1024 is kept, and Proc is never
  // invoked on an engine that failed to parse.
  EXPECT_EQ(host->LastError(), nullptr);
  EXPECT_EQ(host->ErrorCode(), 1024);  // kept after the error was raised
  EXPECT_EQ(countOf(engines[1]->log, "Invoke Proc 1"), 0);

  // After new code a third engine parses it, the call runs, nothing more is reported, and the
  // engine still has the Script and hsVariants items.
  host->SetCode(u"Sub Proc\r\nEnd Sub");
  EXPECT_EQ(callProc(u"Proc", Variant(std::int32_t(1))).i4(), 1);
  EXPECT_EQ(reported.size(), 2u);
  ASSERT_EQ(engines.size(), 3u);
  EXPECT_EQ(engines[2]->namedItems.size(), 2u);  // "Script" and "hsVariants" still there
  EXPECT_TRUE(engines[2]->itemObject(u"hsVariants"));
}

TEST_F(ScriptHostTest, ARuntimeErrorStopsTheCallAndDropsTheEngine) {
  prepare = [&](FakeScriptEngine& e) {
    e.defineProcedure(u"Broken", [](FakeScriptEngine& engine, const std::vector<Variant>&, Variant* r) {
      EXPECT_EQ(engine.reportError(scriptError(u"Type mismatch", 5, 13)), com::E_FAIL);
      *r = Variant(std::int32_t(1));
      return com::SCRIPT_E_REPORTED;
    });
  };
  host->SetCode(u"one line");
  callProc(u"Broken");
  EXPECT_EQ(reported, (std::vector<std::string>{"Script Error\r\nType mismatch\r\nAt line 5\r\n"}));
  EXPECT_EQ(errorLines, (std::vector<AnsiString>{""_ansi}));  // past the last line
  EXPECT_EQ(host->ErrorCode(), 13);
  // The runtime error drops the engine, so the next call makes a second one.
  EXPECT_EQ(host->Engine(), nullptr);
  callProc();
  EXPECT_EQ(engines.size(), 2u);
}

TEST_F(ScriptHostTest, UnknownProceduresGoToTheHandlerOrRaise) {
  host->SetCode(u"code");
  // With no handler an unknown procedure throws out of CallFunction.
  try {
    callProc(u"Nope");
    FAIL();
  } catch (const EHsScriptFunctionNotFound& e) {
    EXPECT_EQ(e.message(), "Requested function : Nope isn't defined");
  }
  std::vector<std::string> missing;
  // With a handler the name goes to it instead; nothing is thrown or reported.
  host->OnScriptFunctionNotFound =
      TOnScriptFunctionNotFound(this, [&](model::TObject*, const std::string& name) { missing.push_back(name); });
  EXPECT_NO_THROW(callProc(u"Nope"));
  EXPECT_EQ(missing, (std::vector<std::string>{"Nope"}));
  EXPECT_TRUE(reported.empty());
}

// With empty code, Run and Execute start no engine, but CallFunction still makes one that parses
// "" and then throws for the missing procedure.
TEST_F(ScriptHostTest, EmptyCodeRunsNothingButCallsStillLookUp) {
  Variant r;
  host->Run("Proc", r);
  host->Execute("Proc");
  EXPECT_TRUE(engines.empty());
  EXPECT_THROW(callProc(u"Missing"), EHsScriptFunctionNotFound);
  ASSERT_EQ(engines.size(), 1u);
  EXPECT_EQ(engines[0]->parsedText, u"");
  host->SetCode(u"code");
  host->Run("Proc", r);
  // Run passes no arguments, so Proc returns 0.
  EXPECT_EQ(r.i4(), 0);
}

TEST_F(ScriptHostTest, NamedObjectMessages) {
  host->AddDispatch(u"Clavo", ObjectToDispatch(&window).get(), true);
  // Names clash without regard to case, and the message quotes the name as given to the failed
  // call.
  try {
    host->AddDispatch(u"clavo", ObjectToDispatch(&window).get(), true);
    FAIL();
  } catch (const EHsDuplicateDispatch& e) {
    EXPECT_EQ(e.message(), "A Dispatch object with the same name  : clavo is already installed.");
  }
  try {
    host->GetDispatch("Missing");
    FAIL();
  } catch (const EHsDispatchObjectNotFound& e) {
    EXPECT_EQ(e.message(), "The requested object is not found : Missing");
  }
  EXPECT_TRUE(host->GetDispatch("HSVARIANTS"));

  // After Reset the host's own Script item is gone too.
  host->Reset();
  EXPECT_THROW(host->GetDispatch("Script"), EHsDispatchObjectNotFound);
}

TEST_F(ScriptHostTest, AnUnsupportedLanguageIsReportedOnceAndCallsDoNothing) {
  host->SetCode(u"code");
  // An unsupported language throws, leaves the language empty, and from then on calls do nothing,
  // making no engine and reporting nothing.
  try {
    host->SetLanguage(u"Klingon");
    FAIL();
  } catch (const EHsLanguageNotSupported& e) {
    EXPECT_EQ(e.message(),
              "This computer doesn't support the scripting language Klingon\r\nFor VBScript and JScript visit the "
              "Microsoft WWW site");
  }
  EXPECT_EQ(host->Language(), u"");
  EXPECT_NO_THROW(callProc());
  EXPECT_TRUE(engines.empty());
  EXPECT_TRUE(reported.empty());

  // Loading a keyboard with such a language: the script is taken, the
  // message handed back once, a running engine dropped.
  host->LoadScript(u"code", u"VBScript");
  callProc();
  ASSERT_EQ(engines.size(), 1u);
  std::optional<std::string> message = host->LoadScript(u"code", u"Klingon");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->substr(0, 60), "This computer doesn't support the scripting language Klingon");
  EXPECT_EQ(host->Engine(), nullptr);
  EXPECT_NO_THROW(callProc());
  EXPECT_EQ(engines.size(), 1u);
  EXPECT_TRUE(reported.empty());
  EXPECT_FALSE(host->LoadScript(u"code", u"VBScript"));

  // Choosing without raising tells the same outcome by its result.
  EXPECT_FALSE(host->TrySetLanguage(u"Klingon"));
  EXPECT_EQ(host->Language(), u"");
  EXPECT_TRUE(host->TrySetLanguage(u"vbscript"));
  EXPECT_EQ(host->Language(), u"vbscript");
}

TEST_F(ScriptHostTest, AnEngineThatCannotTakeTheNamedItemsIsReleased) {
  // "Script" as a process-wide name too: the engine refuses the second one.
  GlobalDispatchList().AddDispatch("Script", ObjectToDispatch(&window).get(), false);
  // The destructor clears the global list even if an ASSERT leaves the test early, so later tests
  // do not see the extra name.
  struct Cleanup {
    ~Cleanup() { GlobalDispatchList().Clear(); }
  } cleanup;
  host->SetCode(u"code");
  EXPECT_NO_THROW(callProc());
  ASSERT_EQ(engines.size(), 1u);
  // After the refused item the engine's state is set to 0 and it is released without parsing; Proc
  // is not called and nothing is reported.
  EXPECT_EQ(engines[0]->log, (std::vector<std::string>{"SetScriptSite", "InitNew", "AddNamedItem Script 6",
                                                       "AddNamedItem Script 6", "SetScriptState 0"}));
  EXPECT_EQ(host->Engine(), nullptr);
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(reported.empty());
}

TEST_F(ScriptHostTest, WithoutAnExceptionHandlerErrorsAreShownInADialog) {
  // With no handler set, the error goes to the dialogs given to the host, with the application
  // title as the dialog title.
  SetApplicationExceptionHandler({});
  SetApplicationTitle(u"Tapdeck");
  auto dialogs = com::makeCom<script::FakeScriptDialogs>();
  host->SetDialogs(dialogs.get());
  prepare = [](FakeScriptEngine& e) { e.parseError = scriptError(u"Syntax error", 0, 1002); };
  host->SetCode(u"Sub");
  callProc();
  ASSERT_EQ(dialogs->shown.size(), 1u);
  EXPECT_EQ(dialogs->shown[0].prompt, u"Script Error\r\nSyntax error\r\nAt line 0\r\nSub");
  EXPECT_EQ(dialogs->shown[0].title, u"Tapdeck");
  EXPECT_EQ(dialogs->shown[0].buttons, 0x10);
  SetApplicationTitle(u"");

  // Engines get the same dialogs through the site.
  prepare = nullptr;
  host->SetCode(u"fine");
  callProc();
  void* out = nullptr;
  ASSERT_EQ(engines[1]->site()->QueryInterface(script::ScriptDialogs::iid, &out), com::S_OK);
  // adopt takes over the reference that QueryInterface added, and the site offers the very dialogs
  // object given to the host.
  auto offered = ComPtr<script::ScriptDialogs>::adopt(static_cast<script::ScriptDialogs*>(out));
  EXPECT_EQ(offered.get(), dialogs.get());
}

TEST_F(ScriptHostTest, ProceduresMayCallBackIntoTheHost) {
  prepare = [&](FakeScriptEngine& e) {
    // Outer calls back into the host while it runs; the inner Proc gets two arguments, so Outer
    // returns 2, and no new engine is made.
    e.defineProcedure(u"Outer", [&](FakeScriptEngine&, const std::vector<Variant>&, Variant* r) {
      Variant inner;
      host->CallFunction(u"Proc", VarArrayOf({Variant(u"x"), Variant(u"y")}), inner);
      *r = inner;
      return com::S_OK;
    });
    e.defineProcedure(u"Rewrite", [&](FakeScriptEngine& engine, const std::vector<Variant>&, Variant*) {
      // The script gives its host new code while it runs.
      put(engine.itemObject(u"Script").get(), u"Code", Variant(u"rewritten"));
      return com::S_OK;
    });
    e.defineProcedure(u"CloseHost", [&](FakeScriptEngine& engine, const std::vector<Variant>&, Variant*) {
      // The host is freed inside the call; the error reported afterwards reaches no handler, so
      // `reported` stays empty.
      host.reset();  // the program frees the host from inside a script call
      engine.reportError(scriptError(u"after the host", 0, 1));
      return com::S_OK;
    });
  };
  host->SetCode(u"code");
  EXPECT_EQ(callProc(u"Outer").i4(), 2);
  EXPECT_EQ(engines.size(), 1u);
  callProc(u"Rewrite");
  EXPECT_EQ(host->Code(), u"rewritten");
  EXPECT_EQ(host->Engine(), nullptr);
  callProc();
  ASSERT_EQ(engines.size(), 2u);
  EXPECT_EQ(engines[1]->parsedText, u"rewritten");

  callProc(u"CloseHost");
  EXPECT_EQ(host, nullptr);
  EXPECT_TRUE(reported.empty());
}

TEST_F(ScriptHostTest, VariableEventsReachTheHostsHandlers) {
  std::vector<std::string> events;
  host->OnVarAdd = THsVarEvent(this, [&](model::TObject*, const std::string& n) { events.push_back("add " + n); });
  host->OnVarChange = THsVarChangeEvent(this, [&](model::TObject*, const std::string& n, bool& canChange,
                                                  const Variant&, Variant&) {
    events.push_back("change " + n);
    // The change handler refuses every change to "locked", so the put of 2 leaves the value at 1.
    canChange = n != "locked";
  });
  host->OnVarDelete =
      THsVarEvent(this, [&](model::TObject*, const std::string& n) { events.push_back("delete " + n); });
  host->SetCode(u"code");
  callProc();
  ComPtr<IDispatch> vars = engines[0]->itemObject(u"hsVariants");
  call(vars.get(), u"AddVar", {Variant(u"locked"), Variant(std::int32_t(1))});
  put(vars.get(), u"locked", Variant(std::int32_t(2)));
  EXPECT_EQ(get(vars.get(), u"locked").i4(), 1);
  call(vars.get(), u"DeleteVar", {Variant(u"locked")});
  // The handlers fire in the order shown: one add, two changes and one delete.
  EXPECT_EQ(events, (std::vector<std::string>{"add locked", "change locked", "change locked", "delete locked"}));
}

TEST_F(ScriptHostTest, AScriptKeepingTheHostsObjectSeesItGone) {
  host->SetCode(u"code");
  callProc();
  ComPtr<IDispatch> script = engines[0]->itemObject(u"Script");
  ComPtr<script::ScriptSite> site = engines[0]->site();
  EXPECT_EQ(get(script.get(), u"Code").str(), u"code");
  DISPID code = idOf(script.get(), u"Code");
  // The test still holds the Script wrapper and the site after the host is freed: a get of Code
  // then returns S_OK with Null, the site no longer finds Script, and an error report returns
  // E_FAIL.
  host.reset();
  Variant r;
  EXPECT_EQ(com::invokeMember(script.get(), code, com::DISPATCH_PROPERTYGET, {}, &r), com::S_OK);
  EXPECT_TRUE(r.isNull());
  com::IUnknown* item = nullptr;
  EXPECT_EQ(site->GetItemInfo(u"Script", script::SCRIPTINFO_IUNKNOWN, &item, nullptr), com::TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(site->OnScriptError(script::makeScriptError(scriptError(u"late", 0, 1)).get()), com::E_FAIL);
}

TEST_F(ScriptHostTest, PublishesItsSettingsForStreamsAndScripts) {
  const auto& props = THsScript::staticClassInfo().props;
  std::vector<std::string> names;
  for (const auto& p : props) names.push_back(p.name);
  // The published properties, in this order, are what streams and scripts see; Code put through a
  // wrapper reaches the host, and GetCodeLine(0) returns it as ANSI.
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Code", "Language", "OnScriptFunctionNotFound",
                                             "OnError", "OnVarChange", "OnVarDelete", "OnVarAdd"}));
  ComPtr<IDispatch> d = ObjectToDispatch(host.get());
  put(d.get(), u"Code", Variant(u"from a script"));
  EXPECT_EQ(host->Code(), u"from a script");
  EXPECT_EQ(get(d.get(), u"Language").str(), u"VBScript");
  EXPECT_EQ(host->GetCodeLine(0), "from a script"_ansi);
}

TEST(ScriptHostLines, SplitsAtEveryKindOfLineBreak) {
  THsScript host(nullptr);
  // CR LF, LF and CR alone each end a line; an index past the last line or below 0 gives an empty
  // line.
  host.SetCode(u"one\r\ntwo\nthree\rfour");
  EXPECT_EQ(host.GetCodeLine(0), "one"_ansi);
  EXPECT_EQ(host.GetCodeLine(1), "two"_ansi);
  EXPECT_EQ(host.GetCodeLine(2), "three"_ansi);
  EXPECT_EQ(host.GetCodeLine(3), "four"_ansi);
  EXPECT_EQ(host.GetCodeLine(4), ""_ansi);
  EXPECT_EQ(host.GetCodeLine(-1), ""_ansi);
}

}  // namespace
