// The script host with the real VBScript engine: a run-time error reaches
// the host once, with the line and column of the statement that failed.
#include <gtest/gtest.h>

#include "ScriptFixtures.h"
#include "clavo/scripting/ApplicationExceptions.h"
#include "clavo/scripting/ScriptHost.h"
#include "clavo/vbscript/VBScriptEngine.h"

using namespace clavo;
using namespace clavo::scripting;
using namespace clavo::scripting::testing;

namespace {

// Runs a VBScript script through the script host and keeps two records: each error the OnError
// handler reads from LastError, and each message the application exception handler receives. SetUp
// registers the engine, installs both recorders and then loads a script. That script holds a class
// whose default property divides by zero and two subs that fail. Each test calls one sub, then
// checks that exactly one error was stored with its code, position and source text.
struct StoredError {
  std::uint16_t code;
  std::int32_t line, column;
  AnsiString sourceLine;
};

class ScriptHostVBScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vbscript::registerEngine();
    SetApplicationExceptionHandler([this](const Exception& e) { reported.push_back(e.message()); });
    host = std::make_unique<THsScript>(&window);
    host->OnError = model::TNotifyEvent(this, [this](model::TObject*) {
      const THsScriptError& e = *host->LastError();
      errors.push_back({e.Code, e.Line, e.Column, e.SourceLine});
    });
    host->SetCode(
        u"Class Broken\r\n"
        u"  Public Default Property Get Value\r\n"
        u"    Value = 1 / 0\r\n"
        u"  End Property\r\n"
        u"End Class\r\n"
        u"Sub Divide(n)\r\n"
        u"  If n > 0 Then\r\n"
        u"    x = 1\r\n"
        u"    y = n / 0\r\n"
        u"  End If\r\n"
        u"End Sub\r\n"
        u"Sub UseDefault()\r\n"
        u"  Set b = New Broken\r\n"
        u"  z = b + 1\r\n"
        u"End Sub\r\n");
  }
  void TearDown() override {
    // The host is destroyed while the recording handler is still installed, and only then is the
    // handler cleared.
    host.reset();
    SetApplicationExceptionHandler({});
  }

  TScriptNode window{nullptr};
  std::unique_ptr<THsScript> host;
  std::vector<std::string> reported;
  std::vector<StoredError> errors;
};

TEST_F(ScriptHostVBScriptTest, ARuntimeErrorCarriesTheFailingStatementsPosition) {
  Variant result;
  host->CallFunction(u"Divide", Variant(std::int32_t(1)), result);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 11);
  EXPECT_EQ(errors[0].line, 8);
  EXPECT_EQ(errors[0].column, 4);
  EXPECT_EQ(errors[0].sourceLine, "    y = n / 0"_ansi);
  EXPECT_EQ(reported, (std::vector<std::string>{"Script Error\r\nDivision by zero\r\nAt line 8\r\n    y = n / 0"}));
}

TEST_F(ScriptHostVBScriptTest, AnErrorInADefaultMemberIsReportedOnceWhereItHappened) {
  Variant result;
  host->CallFunction(u"UseDefault", Variant(), result);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 11);
  // The failure is reached through b + 1 in UseDefault, yet the stored position is the getter's
  // statement, not the caller's line.
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[0].column, 4);
  EXPECT_EQ(errors[0].sourceLine, "    Value = 1 / 0"_ansi);
  EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
