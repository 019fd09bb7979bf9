// The Tapdeck program as a user starts it from a terminal: "--help" prints
// the options, a missing display or keyboard file is said in one line, and
// SIGTERM ends the program at once even while a modal dialog is up, writing
// the settings as at any exit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TapdeckProcessFixture.h"
#include "X11TestSupport.h"

// Xlib's macros clash with GoogleTest's names: included last.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using clavo::x11::testing::eventually;

struct Outcome {
  int exitCode = -1;  // -1: killed by a signal
  std::string out, err;
};

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs Tapdeck to its end with the environment changed as given
// ("NAME=value" sets, "NAME" removes; Qt's platform is left for Tapdeck to
// choose, as from a user's terminal) and its output in files.
Outcome runTapdeck(std::vector<std::string> args, const std::vector<std::string>& envChanges) {
  const fs::path dir = fs::temp_directory_path() / ("clavo-tapdeck-cli-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Outcome o;
  const pid_t pid = clavo::runtime::testing::launchTapdeck(std::move(args), dir.string(), envChanges,
                                                            (dir / "out").string(), (dir / "err").string());
  if (pid) {
    int status = 0;
    // A program that would keep running is stopped after a while.
    if (!eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  }
  o.out = readAll(dir / "out");
  o.err = readAll(dir / "err");
  fs::remove_all(dir);
  return o;
}

int lineCount(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

TEST(TapdeckProgram, HelpPrintsTheOptionsWithoutADisplay) {
  const Outcome o = runTapdeck({"--help"}, {"DISPLAY"});
  EXPECT_EQ(o.exitCode, 0);
  for (const char* option : {"-o", "-bl", "-p", "-l", "-t", "-md", "-mc", "-i", "-a", "-menu", "-nm", "-stlc", "-stdc",
                             "-strc", "-exec", "-ne", "-sound", "-ns", "-num", "-nt", "-w"})
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  EXPECT_EQ(o.err, "");
}

TEST(TapdeckProgram, WithoutADisplayItSaysSoInOneLineAndExitsWithOne) {
  struct Case {
    std::vector<std::string> env;
    std::string says;
  } cases[] = {
      {{"DISPLAY"}, "DISPLAY is not set"},
      {{"DISPLAY=:97531"}, ":97531 cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome o = runTapdeck({}, c.env);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(lineCount(o.err), 1) << o.err;
    EXPECT_NE(o.err.find("needs an X display"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
}

class TapdeckSignals : public clavo::runtime::testing::TapdeckProcessTest {
 protected:
  // A window of the program that is not the keyboard itself.
  Window findOtherWindow() {
    Window found = None;
    eventually(
        [&] {
          for (const auto& [w, title] : programWindows())
            if (title != kTitle) found = w;
          return found != None;
        });
    return found;
  }
};

TEST_F(TapdeckSignals, EndTheProgramWhileTheOpenDialogIsUp) {
  launch({"-o"});
  ASSERT_NE(findOtherWindow(), None);
  EXPECT_TRUE(endedCleanly(terminate()));
}

TEST_F(TapdeckSignals, EndTheProgramWhileTheClickToPlaceOverlayIsUpAndSaveTheSettings) {
  // "-mc" then "-p0" shows the overlay modally during the start, after the
  // settings were read.
  launch({"-mc", "-p0", "-nm"});
  ASSERT_NE(findOtherWindow(), None);
  EXPECT_TRUE(endedCleanly(terminate()));
  const std::string reg = userReg();
  EXPECT_NE(reg.find("\"MoveMode\"=dword:00000001"), std::string::npos) << reg;
  EXPECT_NE(reg.find("\"MenuOn\"=dword:00000000"), std::string::npos) << reg;
}

TEST_F(TapdeckSignals, AMissingKeyboardFileIsReportedAndTheKeyboardStillStarts) {
  const std::string errFile = (dir_ / "err").string();
  pid_ = clavo::runtime::testing::launchTapdeck({(dir_ / "gone.kbt").string()}, dir_.string(),
                                                {"QT_QPA_PLATFORM=xcb"}, {}, errFile);
  ASSERT_NE(pid_, 0);
  ASSERT_NE(findTapdeck(), None);
  EXPECT_TRUE(endedCleanly(terminate()));
  const std::string err = readAll(errFile);
  EXPECT_NE(err.find("keyboard file not found: " + (dir_ / "gone.kbt").string()), std::string::npos) << err;
}

}  // namespace
