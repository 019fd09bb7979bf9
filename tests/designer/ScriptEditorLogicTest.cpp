// The script editor's logic with the real VBScript engine: procedures found
// or appended from the template, procedure lists, the shipped editor
// scripts, and editor scripts that fail or run away without harm.
#include <gtest/gtest.h>

#include <chrono>

#include "DesignerFixtures.h"

#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/designer/scripts/ScriptEditorLogic.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/scripting/ScriptHost.h"
#include "clavo/vbscript/VBScriptEngine.h"

namespace clavo::designer {
namespace {

using FakeView = testing::RecordingScriptEditView;

// Registers the keyboard, designer and VBScript classes, then gives the options one VBScript
// language whose template builds a procedure as the prototype line, an indented empty body line
// and "End Sub".
class ScriptEditorLogicTest : public ::testing::Test {
 protected:
  ScriptEditorLogicTest() {
    model::RegisterKeyboardClasses();
    RegisterDesignerClasses();
    vbscript::registerEngine();
    // The settings object lives inside options_, and vbs_ points into it; the later test that
    // assigns the options over themselves shows that such a pointer stops being the one the
    // options use.
    vbs_ = &options_.AddLanguage("VBScript"_ansi);
    vbs_->ProcBlock()->SetText("<Prototype>\r\n  \r\nEnd <Proc>"_ansi);
    vbs_->SetProcString("Sub"_ansi);
    vbs_->SetPrototypeString("<Proc> <Name> (<ParmList>)"_ansi);
    vbs_->SetParmDelimiter(","_ansi);
    // The trailing CRLF does not reach the editor script: its Text argument arrives as "Dim
    // Count", as the parameter test's debug line shows.
    keyboard_.KeyboardScript()->SetText("Dim Count\r\n"_ansi);
  }
  // A logic whose language runs `editorScript`, showing the keyboard. The
  // editor scripts run to their end however slow or loaded the machine; a
  // test of a runaway one sets a budget.
  ScriptEditorLogic& start(const std::string& editorScript) {
    // The editor script is set before a new logic is built, so each start runs against the text it
    // is given.
    vbs_->EditorScript()->SetText(AnsiView(editorScript));
    logic_ = std::make_unique<ScriptEditorLogic>(options_, debug_, view_);
    // A zero budget lets the editor script run to its end, per the comment above; runaway tests
    // raise it afterwards.
    logic_->HsScript().SetRunBudget(std::chrono::milliseconds(0));
    // Showing the keyboard loads its script into view_, one view line for each script line.
    logic_->SetKeyboard(&keyboard_);
    return *logic_;
  }
  // Collects, in order, each procedure name the editor script reports through the callback while
  // GetProcList runs.
  std::vector<std::string> procList(const std::vector<std::string>& params) {
    std::vector<std::string> names;
    logic_->GetProcList(params, [&](const AnsiString& n) { names.push_back(n.bytes()); });
    return names;
  }

  TDesignerOptions options_{nullptr};
  TLanguageSettings* vbs_ = nullptr;
  model::TqnKBKeyboard keyboard_{nullptr};
  std::vector<AnsiString> debug_;
  FakeView view_;
  std::unique_ptr<ScriptEditorLogic> logic_;
};

TEST_F(ScriptEditorLogicTest, GotoProcedureTakesWhatFindProcedureAnswers) {
  struct Case {
    const char* name;
    const char* findResult;  // the body of FindProcedure
    const char* script;      // the text shown
    std::vector<std::string> params;
    std::vector<std::string> expected;
    int caret;
    int column;
  };
  const Case cases[] = {
      {"found at 0", "FindProcedure = 0", "Sub A (Sender)\r\nEnd Sub", {"Sender"}, {"Sub A (Sender)", "End Sub"}, 0, 0},
      {"found in line 2",
       "FindProcedure = 11",
       "Dim X\r\n\r\nSub B ()\r\nEnd Sub",
       {},
       {"Dim X", "", "Sub B ()", "End Sub"},
       2,
       0},
      // A new procedure: the caret at the end of its body line.
      {"not found",
       "FindProcedure = -1",
       "Dim X",
       {"Sender", "X", "Y"},
       {"Dim X", "", "Sub Key1KeyPressed (Sender, X, Y)", "  ", "End Sub"},
       3,
       2},
      {"no second empty line",
       "FindProcedure = -1",
       "Dim X\r\n",
       {},
       {"Dim X", "", "Sub Key1KeyPressed ()", "  ", "End Sub"},
       3,
       2},
      {"empty text", "FindProcedure = -1", "", {"Sender"}, {"Sub Key1KeyPressed (Sender)", "  ", "End Sub"}, 1, 2},
      {"a string is no number",
       "FindProcedure = \"0\"",
       "Dim X",
       {},
       {"Dim X", "", "Sub Key1KeyPressed ()", "  ", "End Sub"},
       3,
       2},
      {"no result", "", "Dim X", {}, {"Dim X", "", "Sub Key1KeyPressed ()", "  ", "End Sub"}, 3, 2},
      {"an error", "FindProcedure = 1 / 0", "Dim X", {}, {"Dim X", "", "Sub Key1KeyPressed ()", "  ", "End Sub"}, 3, 2},
      {"past the end", "FindProcedure = 1000", "A\r\nB", {}, {"A", "B"}, 1, 0},
  };
  // The keyboard text is set and the old logic dropped before start, so SetKeyboard loads this
  // case's script into the view.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keyboard_.KeyboardScript()->SetText(AnsiView(c.script));
    logic_.reset();
    start(std::string("Function FindProcedure(Text, Name, Params)\r\n  ") + c.findResult + "\r\nEnd Function");
    logic_->GotoProcedure("Key1KeyPressed", c.params);
    EXPECT_EQ(testing::lineBytes(view_.lines), c.expected);
    EXPECT_EQ(view_.caret, c.caret);
    EXPECT_EQ(view_.caretColumn, c.column);
  }
}

// UBound of the empty array is -1. The second call's text already holds the procedure appended by
// the first, because FindProcedure answered -1.
TEST_F(ScriptEditorLogicTest, TheEditorScriptGetsTheTextNameAndParameters) {
  start(
      "Function FindProcedure(Text, Name, Params)\r\n"
      "  Editor.Debug = Replace(Text, vbCrLf, \"|\") & \"/\" & Name & \"/\" & Join(Params, \";\") & \"/\" & "
      "UBound(Params)\r\n"
      "  FindProcedure = -1\r\nEnd Function");
  logic_->GotoProcedure("P", {"Sender", "Allow"});
  logic_->GotoProcedure("Q", {});
  ASSERT_EQ(debug_.size(), 2u);
  EXPECT_EQ(debug_[0].bytes(), "Dim Count/P/Sender;Allow/1");
  EXPECT_EQ(debug_[1].bytes(), "Dim Count||Sub P (Sender, Allow)|  |End Sub/Q//-1");
}

// With {"Sender"}, UBound is 0, so "One" is reported through the bare name; the division by zero
// ends the sub, so "Never" is never reported.
TEST_F(ScriptEditorLogicTest, ProcedureNamesAreReportedOnlyWhileListing) {
  start(
      "Sub GetProcList(Text, Params)\r\n"
      "  If UBound(Params) = 0 Then ProcedureName = \"One\"\r\n"
      "  Editor.ProcedureName = \"Two\"\r\n"
      "  Editor.ProcedureName = 1 / 0\r\n"
      "  Editor.ProcedureName = \"Never\"\r\n"
      "End Sub\r\n"
      "Function FindProcedure(Text, Name, Params)\r\n"
      "  ProcedureName = \"Outside\"\r\n"
      "  FindProcedure = 0\r\nEnd Function");
  EXPECT_EQ(procList({"Sender"}), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(procList({}), (std::vector<std::string>{"Two"}));
  // Outside a listing a name only changes the stored value.
  logic_->GotoProcedure("X", {});
  EXPECT_EQ(logic_->EditorInterface().ProcedureName(), "Outside"_ansi);
}

// With no FindProcedure, each call appends: 1 line becomes 5 with the blank line and the three
// template lines, then 9.
TEST_F(ScriptEditorLogicTest, ScriptErrorsAndMissingFunctionsGoToTheDebugLog) {
  start("Sub Helper()\r\nEnd Sub");
  logic_->GotoProcedure("Key1KeyPressed", {"Sender"});
  EXPECT_EQ(view_.lines.size(), 5u);  // appended
  logic_->GotoProcedure("Key1KeyPressed", {"Sender"});
  EXPECT_EQ(view_.lines.size(), 9u);  // appended again: nothing finds it
  EXPECT_EQ(testing::lineBytes(debug_), (std::vector<std::string>{"Script error: Function not found (FindProcedure)",
                                               "Script error: Function not found (FindProcedure)"}));
  EXPECT_EQ(view_.notice, ScriptEditorLogic::kErrorNotice);

  debug_.clear();
  logic_.reset();
  view_.notice.clear();
  // The logged entry must begin "Script error " and give the line and column after a CRLF.
  start("Function FindProcedure(Text, Name, Params)\r\n  FindProcedure = Nope(1)\r\nEnd Function\r\nSub GetProcList(");
  logic_->GotoProcedure("K", {});
  ASSERT_EQ(debug_.size(), 1u);
  EXPECT_EQ(debug_[0].bytes().rfind("Script error ", 0), 0u) << debug_[0].bytes();
  EXPECT_NE(debug_[0].bytes().find("\r\n at line 3, column "), std::string::npos) << debug_[0].bytes();
  EXPECT_EQ(view_.notice, ScriptEditorLogic::kErrorNotice);
}

// The looping FindProcedure is stopped at the budget and counts as not found, so the template is
// appended; GetProcList keeps the name reported before its loop.
TEST_F(ScriptEditorLogicTest, ARunawayEditorScriptIsStoppedAndReported) {
  start("Function FindProcedure(Text, Name, Params)\r\n  Do\r\n  Loop\r\nEnd Function\r\n"
        "Sub GetProcList(Text, Params)\r\n  ProcedureName = \"Early\"\r\n  While True\r\n  Wend\r\nEnd Sub");
  // Long enough for the statement before a loop, however loaded the
  // machine.
  logic_->HsScript().SetRunBudget(std::chrono::seconds(1));
  logic_->GotoProcedure("K", {});
  EXPECT_EQ(view_.lines.size(), 5u);  // stopped: not found, appended
  EXPECT_EQ(procList({}), std::vector<std::string>{"Early"});
  ASSERT_EQ(debug_.size(), 2u);
  for (const AnsiString& entry : debug_) EXPECT_EQ(entry.bytes().rfind("Script error ", 0), 0u) << entry.bytes();
  // The editor script still serves later calls.
  EXPECT_EQ(procList({}), std::vector<std::string>{"Early"});
}

// Switching keyboards writes the view's lines back into the keyboard being left, then shows the
// other keyboard's script. Only VBScript has settings here, so JScript gets no colouring.
TEST_F(ScriptEditorLogicTest, SwitchingKeyboardsWritesTheTextBack) {
  start("");
  model::TqnKBKeyboard other(nullptr);
  other.KeyboardScript()->SetText("Sub Other()\r\nEnd Sub\r\n"_ansi);
  other.SetScriptLanguage("JScript"_ansi);
  view_.lines.push_back("Count = 1"_ansi);
  logic_->SetKeyboard(&other);
  EXPECT_EQ(keyboard_.KeyboardScript()->lines(), (std::vector<AnsiString>{"Dim Count"_ansi, "Count = 1"_ansi}));
  EXPECT_EQ(view_.lines, (std::vector<AnsiString>{"Sub Other()"_ansi, "End Sub"_ansi}));
  // No settings for the language: plain text, and the services do nothing.
  EXPECT_EQ(view_.colouring, nullptr);
  logic_->GotoProcedure("X", {});
  EXPECT_EQ(view_.lines.size(), 2u);
  EXPECT_TRUE(procList({}).empty());
  // A keyboard that goes away is forgotten, not written to.
  {
    model::TqnKBKeyboard gone(nullptr);
    logic_->SetKeyboard(&gone);
  }
  EXPECT_EQ(logic_->Keyboard(), nullptr);
  logic_->SetKeyboard(&keyboard_);
  EXPECT_EQ(view_.colouring, vbs_);
}

// Assigning the copy back replaces each settings object, so the logic's pointer becomes null and
// GotoProcedure leaves the caret at -1, until the new object is handed over.
TEST_F(ScriptEditorLogicTest, SettingsReplacedInTheOptionsAreNotUsed) {
  start("Function FindProcedure(Text, Name, Params)\r\n  FindProcedure = 0\r\nEnd Function");
  TDesignerOptions copy(nullptr);
  copy.Assign(options_);
  options_.Assign(copy);  // every settings object replaced
  EXPECT_EQ(logic_->Settings(), nullptr);
  logic_->GotoProcedure("X", {});
  EXPECT_EQ(view_.caret, -1);
  logic_->SetLanguageSettings(options_.FindLanguage("VBScript"_ansi));
  logic_->GotoProcedure("X", {});
  EXPECT_EQ(view_.caret, 0);
}

// The shipped editor script matches procedures by their parameter list: "Tick(Sender)" only for
// {"Sender"}, "Veto (Sender, Allow)" despite the space, and "NoArgs" without parentheses for {}.
TEST_F(ScriptEditorLogicTest, TheShippedEditorScriptsFindAppendAndList) {
  TDesignerOptions shipped(nullptr);
  ASSERT_TRUE(LoadOptions(shipped, SHIPPED_OPTIONS));
  keyboard_.KeyboardScript()->SetText(
      "Dim Count\r\n\r\nPrivate Sub Tick(Sender)\r\n  Count = Count + 1\r\nEnd Sub\r\n"_ansi
      "Function Veto (Sender, Allow)\r\nEnd Function\r\nSub NoArgs\r\nEnd Sub");
  ScriptEditorLogic logic(shipped, debug_, view_);
  logic.SetKeyboard(&keyboard_);
  ASSERT_NE(logic.Settings(), nullptr);
  std::vector<std::string> names;
  const auto collect = [&](const AnsiString& n) { names.push_back(n.bytes()); };
  logic.GetProcList({"Sender"}, collect);
  EXPECT_EQ(names, std::vector<std::string>{"Tick"});
  names.clear();
  logic.GetProcList({"Sender", "Allow"}, collect);
  EXPECT_EQ(names, std::vector<std::string>{"Veto"});
  names.clear();
  logic.GetProcList({}, collect);
  EXPECT_EQ(names, std::vector<std::string>{"NoArgs"});

  logic.GotoProcedure("veto", {"Sender", "Allow"});
  EXPECT_EQ(view_.caret, 5);
  logic.GotoProcedure("Key1KeyPressed", {"Sender"});
  ASSERT_EQ(view_.lines.size(), 13u);
  EXPECT_EQ(view_.lines[10], "Sub Key1KeyPressed(Sender)"_ansi);
  EXPECT_EQ(view_.caret, 11);
  logic.GotoProcedure("Key1KeyPressed", {"Sender"});
  EXPECT_EQ(view_.lines.size(), 13u);
  EXPECT_EQ(view_.caret, 10);
  EXPECT_TRUE(debug_.empty()) << debug_.front().bytes();
}

// A character offset maps to its line, with the CR and LF of a break counted in the line before
// it; an offset past the end gives the last line. The pattern matches regardless of case.
TEST(ScriptEditorText, LinesAndReplacements) {
  EXPECT_EQ(LineOfChar("ab\r\ncd\r\nef", 0), 0);
  EXPECT_EQ(LineOfChar("ab\r\ncd\r\nef", 3), 0);  // the LF of the break
  EXPECT_EQ(LineOfChar("ab\r\ncd\r\nef", 4), 1);
  EXPECT_EQ(LineOfChar("ab\r\ncd\r\nef", 99), 2);
  EXPECT_EQ(ReplaceAllText("<name> <NAME>x", "<Name>", "K"), "K Kx");
  EXPECT_EQ(ReplaceAllText("<Prototype>", "<Prototype>", "Sub <Name>"), "Sub <Name>");
}

}  // namespace
}  // namespace clavo::designer
