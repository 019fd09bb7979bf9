// The control library in the container program with Tapdeck reachable on a
// private session bus: design mode refuses properties and starts nothing,
// methods start a runtime, each control gets a runtime of its own that ends
// with it, values pass through unchanged, and a runtime's failure reaches
// the container under the control's ProgID.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BusFixture.h"

// `environ` is handed to posix_spawn, so the container inherits this test's environment,
// DBUS_SESSION_BUS_ADDRESS included. Runtimes it starts therefore carry the private bus address
// that runtimes() looks for.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using clavo::automation::testing::eventually;
using clavo::automation::testing::runTapdeck;

// Reads the whole file, NUL bytes and all, as /proc files hold them. A file that cannot be opened
// gives an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The Tapdeck processes serving this test's private bus.
std::set<pid_t> runtimes() {
  std::set<pid_t> found;
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // This is the exact environ entry that a process sharing this test's bus holds, for example
  // "DBUS_SESSION_BUS_ADDRESS=unix:path=..." compared as a whole.
  const std::string ours = std::string("DBUS_SESSION_BUS_ADDRESS=") + (bus ? bus : "");
  std::error_code ec;
  // The error_code overloads end iteration or skip an entry quietly instead of throwing. Processes
  // can vanish between listing and reading.
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are process directories; entries such as "self" are skipped.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // read_symlink fails for processes that have exited or belong to other users. The error code
    // then skips them, and it is cleared again on the next success.
    std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
    if (ec || exe != std::filesystem::path(TAPDECK_PATH)) continue;
    const std::string env = readText((entry.path() / "environ").string());
    // /proc environ separates its entries with NUL, so getline splits on '\0'.
    std::stringstream vars(env);
    // A match counts only if the process is not a zombie. In /proc stat the state letter follows
    // the ") " that closes the command name, and "Z" there is a process that ended but was not yet
    // reaped.
    for (std::string var; std::getline(vars, var, '\0');)
      if (var == ours && readText((entry.path() / "stat").string()).find(") Z") == std::string::npos) found.insert(pid_t(std::stoi(name)));
  }
  return found;
}

// The container program with pipes to its standard input and output.
class ContainerProcess {
 public:
  // Spawns the container with its stdin read from one pipe and its stdout written to another.
  // "--library CONTROL_LIBRARY" goes before the test's own arguments. If a pipe cannot be made, no
  // process is started and line() returns empty at once.
  explicit ContainerProcess(std::vector<std::string> args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child drops the parent's pipe ends. Otherwise it would hold a write end of its own stdin
    // and never see end of input.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), {CONTAINER_PATH, "--library", CONTROL_LIBRARY});
    std::vector<char*> argv;
    // The pointers into `args` stay valid because `args` outlives the spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A failed spawn leaves pid_ at 0, so the destructor signals nothing.
    if (posix_spawn(&pid_, CONTAINER_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. Otherwise output_ would never reach end of file after the
    // container exits, since this process would still hold a write end.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = fdopen(out[0], "r");
  }
  // Kills and reaps a container still running. After rest(), pid_ is 0, so a program that already
  // ended is not signalled.
  ~ContainerProcess() {
    if (input_ >= 0) close(input_);
    if (output_) fclose(output_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The next line of output (empty at the end).
  std::string line() {
    // A line longer than the buffer comes back in pieces of at most 2047 characters. An empty
    // output line reads the same as end of output, so it stops the loops below.
    char buffer[2048];
    if (!output_ || !fgets(buffer, sizeof buffer, output_)) return {};
    std::string l = buffer;
    if (!l.empty() && l.back() == '\n') l.pop_back();
    return l;
  }
  // Lines up to the next "pause", which is consumed.
  std::vector<std::string> untilPause() {
    // The container writes a bare "pause" when it reaches a pause command. Once resumed, it
    // reports that command as "pause 0x00000000", as the tests expect.
    std::vector<std::string> lines;
    for (std::string l = line(); !l.empty() && l != "pause"; l = line()) lines.push_back(l);
    return lines;
  }
  // A newline on the container's stdin lets a pause go on. `(void)!` discards a result the
  // compiler would otherwise warn about ignoring.
  void resume() { (void)!write(input_, "\n", 1); }
  // The remaining lines, and whether the program then ended cleanly.
  std::vector<std::string> rest(bool* clean) {
    std::vector<std::string> lines;
    // Reads to end of output before waiting, so the container cannot block on a full pipe while
    // this process waits for it.
    for (std::string l = line(); !l.empty(); l = line()) lines.push_back(l);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Zeroed so the destructor neither kills nor waits on a process that is already reaped.
    pid_ = 0;
    *clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return lines;
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  FILE* output_ = nullptr;
};

// The bus fixture registers Tapdeck with the private bus; runtimes the
// controls start are remembered, so whatever is left ends with the test.
class ControlOnTheBus : public clavo::automation::testing::BusTest {
 protected:
  // Takes a snapshot of the runtimes already on the bus, so started() counts only those this test
  // brings up. This is skipped when the bus fixture skipped or failed.
  void SetUp() override {
    BusTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    before_ = runtimes();
  }
  void TearDown() override {
    // Every live runtime on the bus at the end goes to remember() before the bus fixture is torn
    // down.
    for (pid_t pid : runtimes()) remember(pid);
    BusTest::TearDown();
  }
  // Live runtimes present now but not at SetUp; each is also remembered.
  std::set<pid_t> started() {
    std::set<pid_t> now = runtimes();
    for (pid_t pid : before_) now.erase(pid);
    for (pid_t pid : now) remember(pid);
    return now;
  }
  // Runs a container with no pauses to the end and expects exit status 0.
  static std::vector<std::string> run(std::vector<std::string> args) {
    ContainerProcess c(std::move(args));
    bool clean = false;
    std::vector<std::string> lines = c.rest(&clean);
    EXPECT_TRUE(clean);
    return lines;
  }

  std::set<pid_t> before_;
};

TEST_F(ControlOnTheBus, DesignModeStartsNothingUntilAMethod) {
  ContainerProcess c({"--ambient", "design", "Position", "Left=5", "pause", "Show", "pause"});
  // Getting and setting a property report the same failure code and no value.
  EXPECT_EQ(c.untilPause(), (std::vector<std::string>{"Position 0x800A018A", "Left=5 0x800A018A"}));
  EXPECT_TRUE(started().empty());
  c.resume();
  // After the resume, the pause command reports success before Show does, and Show started exactly
  // one runtime.
  EXPECT_EQ(c.untilPause(), (std::vector<std::string>{"pause 0x00000000", "Show 0x00000000"}));
  EXPECT_EQ(started().size(), 1u);
  c.resume();
  bool clean = false;
  EXPECT_EQ(c.rest(&clean), (std::vector<std::string>{"pause 0x00000000"}));
  EXPECT_TRUE(clean);
}

TEST_F(ControlOnTheBus, WithoutAmbientPropertiesPropertiesReachTheRuntimeAndValuesPassUnchanged) {
  // Set commands report only a code, while get commands add the value read back from the runtime.
  EXPECT_EQ(run({"--ambient", "none", "MoveMode=1", "MoveMode", "Wait=-1", "Wait", "Position=6", "Left=100", "Left"}),
            (std::vector<std::string>{"MoveMode=1 0x00000000", "MoveMode 0x00000000 1", "Wait=-1 0x00000000",
                                      // Arrived as 4294967295, which the runtime keeps to its
                                      // longest pause.
                                      "Wait 0x00000000 5000", "Position=6 0x00000000", "Left=100 0x00000000",
                                      "Left 0x00000000 100"}));
}

TEST_F(ControlOnTheBus, EachControlHasItsOwnRuntimeWhichEndsWithIt) {
  // The "1:" and "2:" prefixes address the first and second of the two controls.
  ContainerProcess c({"--controls", "2", "1:Show", "2:Show", "pause", "1:release", "pause"});
  EXPECT_EQ(c.untilPause(), (std::vector<std::string>{"1:Show 0x00000000", "2:Show 0x00000000"}));
  EXPECT_EQ(started().size(), 2u);
  c.resume();
  EXPECT_EQ(c.untilPause(), (std::vector<std::string>{"pause 0x00000000", "1:release 0x00000000"}));
  // A released control's runtime ends asynchronously, so this polls. Zombies are excluded by
  // runtimes(), so an ended but unreaped runtime already counts as gone.
  EXPECT_TRUE(eventually([&] { return started().size() == 1; }, 60s));
  c.resume();
  bool clean = false;
  c.rest(&clean);
  EXPECT_TRUE(clean);
}

TEST_F(ControlOnTheBus, ARuntimeFailureReachesTheContainerUnderTheControlsProgId) {
  // The file name carries this process's id, so concurrent test runs do not share the file.
  const std::string bad = std::filesystem::temp_directory_path() / ("clavo-bad-" + std::to_string(getpid()) + ".clavo");
  std::ofstream(bad, std::ios::binary) << "this is no keyboard";
  const std::vector<std::string> lines = run({"register", "LoadKeyboard(" + bad + ")", "unregister"});
  std::filesystem::remove(bad);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "register 0x00000000");
  // rfind(..., 0) == 0 is a prefix test: the message starts with the ProgID and goes on with the
  // runtime's own text.
  EXPECT_EQ(lines[1].rfind("LoadKeyboard(" + bad + ") 0x8000FFFF Clavo.qnSoftkeysCtrl.1: ", 0), 0u) << lines[1];
  // The description must come from the runtime, not the generic text the unregistered case below
  // gets.
  EXPECT_EQ(lines[1].find("Unknown Error"), std::string::npos) << lines[1];
}

TEST_F(ControlOnTheBus, WithNoRuntimeRegisteredShowIsClassNotRegistered) {
  // With Tapdeck unregistered, no runtime can be started, and each Show fails the same way.
  ASSERT_EQ(runTapdeck({"-UnregServer"}), 0);
  EXPECT_EQ(run({"Show", "Show"}), (std::vector<std::string>{"Show 0x80040154 Clavo.qnSoftkeysCtrl.1: Unknown Error",
                                                              "Show 0x80040154 Clavo.qnSoftkeysCtrl.1: Unknown Error"}));
}

}  // namespace
