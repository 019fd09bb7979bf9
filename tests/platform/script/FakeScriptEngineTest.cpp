/*
 * Drives a fake script engine and site through the calls a script host makes, and checks what each
 * side records: the engine's call log, the site's states, enter and leave counts, reported errors
 * and the dialogs it offers. A procedure defined before the engine is connected is then reached by
 * name through the engine's script dispatch.
 */
#include <gtest/gtest.h>

#include "clavo/script/FakeScriptEngine.h"
#include "clavo/script/FakeScriptSite.h"

using namespace clavo::script;
using namespace clavo::com;

// The sequence a script host runs: site, named items, parse, then calls by
// name with arguments in source order.
TEST(FakeScriptEngine, ServesAHostLikeARealEngine) {
  auto engine = makeCom<FakeScriptEngine>();
  auto site = makeCom<FakeScriptSite>();
  // Its script dispatch stands in for the host's object: the site maps the name Clavo to it.
  auto object = makeCom<FakeScriptEngine>();  // any IDispatch will do as a named object
  ComPtr<IDispatch> objectDispatch;
  object->GetScriptDispatch(u"", objectDispatch.put());
  site->setItem(u"Clavo", objectDispatch.get());

  ASSERT_EQ(engine->SetScriptSite(site.get()), S_OK);
  // A site is taken only once: a second one is refused.
  EXPECT_EQ(engine->SetScriptSite(site.get()), E_UNEXPECTED);
  EXPECT_EQ(engine->InitNew(), S_OK);
  EXPECT_EQ(engine->AddNamedItem(u"Clavo", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  // Item names compare without case, so "clavo" repeats "Clavo" and is refused.
  EXPECT_EQ(engine->AddNamedItem(u"clavo", SCRIPTITEM_ISVISIBLE), E_INVALIDARG);
  EXPECT_EQ(engine->ParseScriptText(u"code", u"", nullptr, u"", 0, 0, 0, nullptr, nullptr), S_OK);
  EXPECT_TRUE(engine->itemObject(u"CLAVO"));
  EXPECT_FALSE(engine->itemObject(u"Other"));

  std::vector<Variant> seen;
  engine->defineProcedure(u"OnKey", [&](FakeScriptEngine&, const std::vector<Variant>& args, Variant* r) {
    seen = args;
    *r = Variant(std::int32_t(5));
    return S_OK;
  });
  ASSERT_EQ(engine->SetScriptState(ScriptState::Connected), S_OK);
  ComPtr<IDispatch> script;
  ASSERT_EQ(engine->GetScriptDispatch(u"", script.put()), S_OK);
  DISPID id = DISPID_UNKNOWN;
  EXPECT_EQ(getIdOfName(script.get(), u"onkey", &id), S_OK);
  // The failed lookup writes DISPID_UNKNOWN over the id that the lookup before it set.
  EXPECT_EQ(getIdOfName(script.get(), u"Missing", &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);
  getIdOfName(script.get(), u"OnKey", &id);
  Variant result;
  // Arguments go in source order and the procedure receives them in that order: seen[0] is "A" and
  // seen[2] is "C".
  ASSERT_EQ(invokeMember(script.get(), id, DISPATCH_METHOD, {Variant(u"A"), Variant(u"B"), Variant(u"C")}, &result), S_OK);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].str(), u"A");
  EXPECT_EQ(seen[2].str(), u"C");
  EXPECT_EQ(result.i4(), 5);
  // The site sees exactly one enter and one leave around the call.
  EXPECT_EQ(site->enterCount, 1);
  EXPECT_EQ(site->leaveCount, 1);

  EXPECT_EQ(engine->Close(), S_OK);
  EXPECT_EQ((std::vector<ScriptState>{ScriptState::Initialized, ScriptState::Connected, ScriptState::Closed}),
            site->states);
  EXPECT_EQ(engine->log.front(), "SetScriptSite");
  // The flags are logged as one number: 2 + 4 + 8 = 14 for visible, source and global members.
  EXPECT_EQ(engine->log[3], "AddNamedItem Clavo 14");
  EXPECT_EQ(engine->log.back(), "Close");
}

TEST(FakeScriptEngine, ReportsParseErrorsThroughTheSite) {
  auto engine = makeCom<FakeScriptEngine>();
  auto site = makeCom<FakeScriptSite>();
  engine->SetScriptSite(site.get());
  ScriptErrorDetails err;
  err.info.wCode = 1002;
  err.info.scode = makeControlError(1002);
  err.info.bstrDescription = u"Syntax error";
  err.line = 3;
  err.column = 7;
  err.sourceLine = u"x = = 1";
  engine->parseError = err;
  // SCRIPT_E_REPORTED tells the caller the error has already gone to the site, whose copy must
  // carry each detail unchanged.
  EXPECT_EQ(engine->ParseScriptText(u"", u"", nullptr, u"", 0, 0, 0, nullptr, nullptr), SCRIPT_E_REPORTED);
  ASSERT_EQ(site->errors.size(), 1u);
  EXPECT_EQ(site->errors[0].info.wCode, 1002);
  EXPECT_EQ(site->errors[0].info.bstrDescription, u"Syntax error");
  EXPECT_EQ(site->errors[0].line, 3u);
  EXPECT_EQ(site->errors[0].column, 7);
  EXPECT_EQ(site->errors[0].sourceLine, u"x = = 1");
}

TEST(FakeScriptSite, OffersDialogsOnlyWhenGiven) {
  auto site = makeCom<FakeScriptSite>();
  // Until setDialogs is called, asking the site for ScriptDialogs yields nothing.
  EXPECT_FALSE(ComPtr<ScriptSite>(site).as<ScriptDialogs>());
  auto dialogs = makeCom<FakeScriptDialogs>();
  // Answers are queued: 7 answers the next MessageBox, and nullopt makes the next InputBox a
  // cancel.
  dialogs->messageAnswers.push_back(7);
  dialogs->inputAnswers.push_back(std::nullopt);
  site->setDialogs(dialogs.get());
  auto offered = ComPtr<ScriptSite>(site).as<ScriptDialogs>();
  ASSERT_TRUE(offered);
  std::int32_t button = 0;
  offered->MessageBox(u"Sure?", 4, u"Title", &button);
  EXPECT_EQ(button, 7);
  std::u16string text = u"x";
  bool cancelled = false;
  offered->InputBox(u"Name", u"", u"def", &text, &cancelled);
  EXPECT_TRUE(cancelled);
  // A cancelled input box empties the text, dropping both its old value and the default.
  EXPECT_EQ(text, u"");
  ASSERT_EQ(dialogs->shown.size(), 2u);
  EXPECT_EQ(dialogs->shown[0].buttons, 4);
}
