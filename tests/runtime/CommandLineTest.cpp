/*
 * Tests how command-line arguments are parsed into ordered setting changes, and how the keyboard
 * file and the missing keyboard files are picked out. It also covers the help flag, the
 * quote-aware splitter and the automation switches. Parsing is table-driven, with each argument
 * list paired with its exact expected settings. The last test passes ParseCommandLine's output to
 * ApplyCommandLine with a fake target that logs every setter call, so both the call order and the
 * returned placement can be checked.
 */
#include "clavo/runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <set>

#include "FakeSettingsTarget.h"

namespace clavo::runtime {
namespace {

using O = Setting;

// The settings are compared as a whole list in order, so an extra, missing or reordered setting
// fails.
struct ParseCase {
  std::vector<std::string> args;
  std::vector<CmdSetting> expected;
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, RecognisesTheOptionsInOrder) {
  EXPECT_EQ(ParseCommandLine(GetParam().args), GetParam().expected);
}

// -w-1 is read as an unsigned 32-bit number and comes out as 4294967295. -bl300 and -bl-5 are held
// at the ends of 0..255, and -aPage_Two gives its name in lower case.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineParse,
    ::testing::Values(
        // Only the third character of -p counts; -p alone and -p9 do nothing.
        ParseCase{{"-p12"}, {{O::Position, 1}}}, ParseCase{{"-P0"}, {{O::Position, 0}}},
        ParseCase{{"-p"}, {}}, ParseCase{{"-p9"}, {}},
        // Blend is kept to 0..255; a value that is no number is ignored.
        ParseCase{{"-bl300"}, {{O::Blend, 255}}}, ParseCase{{"-bl-5"}, {{O::Blend, 0}}},
        ParseCase{{"-bl128"}, {{O::Blend, 128}}}, ParseCase{{"-blx"}, {}}, ParseCase{{"-bl"}, {}},
        // Tray functions: the sixth character as a digit 0..5, else none.
        ParseCase{{"-stdc7"}, {{O::SysTrayDblClick, 0}}}, ParseCase{{"-stdcx"}, {{O::SysTrayDblClick, 0}}},
        ParseCase{{"-stlc2"}, {{O::SysTrayLClick, 2}}}, ParseCase{{"-STRC5"}, {{O::SysTrayRClick, 5}}},
        // Wait as an unsigned 32-bit number; not a number gives 0.
        ParseCase{{"-w250"}, {{O::Wait, 250}}}, ParseCase{{"-w-1"}, {{O::Wait, 4294967295LL}}},
        ParseCase{{"-wabc"}, {{O::Wait, 0}}},
        ParseCase{{"-nm", "-menu"}, {{O::MenuOn, 0}, {O::MenuOn, 1}}},
        ParseCase{{"-nt", "-NUM"}, {{O::TranslateNumPad, 0}, {O::TranslateNumPad, 1}}},
        ParseCase{{"-exec", "-ne"}, {{O::AllowExecute, 1}, {O::AllowExecute, 0}}},
        ParseCase{{"-mc", "-md"}, {{O::MoveMode, 1}, {O::MoveMode, 0}}},
        ParseCase{{"-ns", "-sound"}, {{O::SoundOn, 0}, {O::SoundOn, 1}}},
        ParseCase{{"-i2", "-aPage_Two"}, {{O::PageIndex, 2}, {O::PageName, 0, "page_two"}}},
        ParseCase{{"-l100", "-t-20"}, {{O::Left, 100}, {O::Top, -20}}},
        // Prefix options need something after the prefix; unknown arguments,
        // the keyboard file and "-o" are skipped.
        ParseCase{{"-l", "-t", "-i", "-a", "keyboard.kbt", "-o", "-x", "/p1"}, {}}));

// The result is the last argument that is either an existing file or -o in any case. A later
// existing file wins over -o, and with neither the result is empty.
TEST(CommandLine, KeyboardFileIsTheLastExistingFileOrDashO) {
  const std::set<std::string> files = {"a.kbt", "b.clavo"};
  auto exists = [&](const std::string& f) { return files.count(f) > 0; };
  EXPECT_EQ(GetCmdLineKeyboardFile({"a.kbt", "-p1", "b.clavo", "missing.kbt"}, exists), "b.clavo");
  EXPECT_EQ(GetCmdLineKeyboardFile({"a.kbt", "-O"}, exists), "-O");
  EXPECT_EQ(GetCmdLineKeyboardFile({"-o", "a.kbt"}, exists), "a.kbt");
  EXPECT_EQ(GetCmdLineKeyboardFile({"missing.kbt", "-w5"}, exists), "");
}

TEST(CommandLine, NamesOfMissingKeyboardFilesAreFound) {
  const auto exists = [](const std::string& f) { return f == "there.kbt"; };
  // Options and switches such as -p3, /AUTOMATION and -o are passed over, and existing files drop
  // out, leaving the missing ones in order.
  EXPECT_EQ(MissingKeyboardFiles({"there.kbt", "-p3", "gone.kbt", "/AUTOMATION", "/tmp/x.clavo", "-o"}, exists),
            (std::vector<std::string>{"gone.kbt", "/tmp/x.clavo"}));
  EXPECT_TRUE(WantsHelp({"-p3", "--help"}));
  EXPECT_FALSE(WantsHelp({"-help"}));
}

TEST(CommandLine, SplitsLikeTheProgramsArguments) {
  // Quotes group words and may sit mid-word, so fo"u"r gives four. An empty pair gives an empty
  // argument, and runs of spaces make no empty ones.
  EXPECT_EQ(SplitCommandLine(R"(one "two three"  fo"u"r "")"),
            (std::vector<std::string>{"one", "two three", "four", ""}));
  EXPECT_TRUE(SplitCommandLine("   ").empty());
}

TEST(CommandLine, AutomationSwitchesInAnyCaseWithDashOrSlash) {
  AutomationSwitches s = ParseAutomationSwitches({"/RegServer"});
  EXPECT_TRUE(s.registerServer);
  EXPECT_FALSE(s.comStart);
  s = ParseAutomationSwitches({"-unregserver"});
  EXPECT_TRUE(s.unregisterServer);
  EXPECT_TRUE(ParseAutomationSwitches({"-Embedding"}).comStart);
  EXPECT_TRUE(ParseAutomationSwitches({"/AUTOMATION"}).comStart);
  // A bare word without a dash or slash does not count, and neither does a longer word that starts
  // with a switch.
  EXPECT_FALSE(ParseAutomationSwitches({"embedding", "-embeddingx"}).comStart);
}

TEST(CommandLine, AppliedInOrderLaterArgumentsWin) {
  testing::FakeSettingsTarget t;
  const CmdLinePlacement place =
      ApplyCommandLine(ParseCommandLine({"-nm", "-bl10", "-menu", "-p0", "-exec", "-l7"}), t);
  // Position 0 is followed by a DragArmed 0 call. -l7 calls no setter; it comes back in the
  // returned placement instead, with top left at 0.
  EXPECT_EQ(t.calls, (std::vector<std::string>{"MenuOn 0", "Blend 10", "MenuOn 1", "Position 0", "DragArmed 0",
                                               "AllowExecuteForThisRun 1"}));
  EXPECT_TRUE(t.values.MenuOn);
  // A command-line AllowExecute holds for this run only.
  EXPECT_TRUE(t.values.executeAllowed);
  EXPECT_FALSE(t.values.AllowExecute);
  EXPECT_TRUE(place.given);
  EXPECT_EQ(place.left, 7);
  EXPECT_EQ(place.top, 0);
}

}  // namespace
}  // namespace clavo::runtime
