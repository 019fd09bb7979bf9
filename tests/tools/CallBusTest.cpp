// clavo-call run as a shell runs it, on the private session bus with
// Tapdeck registered there: its commands call one object in order, a
// failed call prints the runtime's error and sets the exit code, and a
// command that is no call stops the program before anything runs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BusFixture.h"
#include "Spawn.h"

extern char** environ;

namespace clavo::automation::testing {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

std::string contents(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

Outcome runCall(const std::vector<std::string>& commands) {
  const std::string dir = std::getenv("XDG_RUNTIME_DIR");
  std::vector<std::string> args{CALL_PATH};
  args.insert(args.end(), commands.begin(), commands.end());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  const pid_t pid = clavo::testing::spawnProgram(CALL_PATH, args, env, dir + "/call.out", dir + "/call.err");
  Outcome run;
  if (pid == 0) return run;
  int status = 0;
  if (!eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(90))) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return run;
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = contents(dir + "/call.out");
  run.err = contents(dir + "/call.err");
  return run;
}

using CallTool = BusTest;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An expected line: the whole line, or its start when it ends in "...".
bool lineMatches(const std::string& line, const std::string& expected) {
  const std::string dots = "...";
  if (expected.size() < dots.size() || expected.compare(expected.size() - 3, 3, dots) != 0) return line == expected;
  const std::string start = expected.substr(0, expected.size() - 3);
  return line.size() > start.size() && line.compare(0, start.size(), start) == 0;
}

TEST_F(CallTool, RunsItsCommandsOnOneObjectAndSaysHowEachEnded) {
  const std::string load = "LoadKeyboard=" EXAMPLE_KEYBOARD;
  const struct {
    const char* what;
    std::vector<std::string> commands;
    int exitCode;
    std::vector<std::string> out;  // the lines of the output
    std::string err;                // a text the error output holds
  } cases[] = {
      // The keyboard's text, many lines long, prints on one.
      {"calls in order on one object",
       {load, "get_PageCount", "put_Position=6", "put_Left=-100", "get_Left", "put_Visible=0", "get_Visible",
        "get_KeyboardAsText"},
       0,
       {load + " 0x00000000", "get_PageCount 0x00000000 2", "put_Position=6 0x00000000", "put_Left=-100 0x00000000",
        "get_Left 0x00000000 -100", "put_Visible=0 0x00000000", "get_Visible 0x00000000 0",
        "get_KeyboardAsText 0x00000000 object Standard: TqnKBKeyboard\\..."},
       ""},
      {"a failed call prints the runtime's error, the next still runs",
       {"put_KeyboardAsText=this is no keyboard", "get_Visible"},
       1,
       {"put_KeyboardAsText=this is no keyboard 0x8000FFFF Clavo.qnSoftkeys: ...", "get_Visible 0x00000000 1"},
       ""},
      {"an unknown member calls nothing", {"get_Visible", "Frobnicate"}, 2, {}, "Frobnicate: unknown member"},
      {"a value that does not convert calls nothing",
       {"put_Visible=0", "put_Position=left"},
       2,
       {},
       "\"left\" is not a whole number"},
      {"a member without its arguments calls nothing", {"SetIndicator(1)"}, 2, {}, "SetIndicator(N,N)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = runCall(c.commands);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), c.out.size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lineMatches(lines[i], c.out[i])) << lines[i];
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace clavo::automation::testing
