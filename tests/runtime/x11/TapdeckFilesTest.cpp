// The Tapdeck program with files that are no files (a FIFO, a link to
// /dev/zero, a folder, a link to itself, a sparse file of 4 GiB) as its
// keyboard on the command line and as its user settings and class
// registration: each is named on standard error with what it is, the
// keyboard window still shows, the program takes no more memory than with
// ordinary files, and SIGTERM ends it with exit status 0, leaving the
// special files as they were. The automation service file as a link loop
// is reported too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SpecialFiles.h"
#include "TapdeckProcessFixture.h"

namespace {

namespace fs = std::filesystem;
using clavo::testing::SpecialFile;
using clavo::x11::testing::eventually;
using Clock = std::chrono::steady_clock;

class TapdeckFiles : public clavo::runtime::testing::TapdeckProcessTest {
 protected:
  std::string err() const {
    std::ifstream in(dir_ / "err");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void start(const std::vector<std::string>& args) {
    pid_ = clavo::runtime::testing::launchTapdeck(args, dir_.string(), {"QT_QPA_PLATFORM=xcb"}, {},
                                                  (dir_ / "err").string());
    ASSERT_NE(pid_, 0);
  }
  // Every line is on standard error.
  bool said(const std::vector<std::string>& lines) {
    return eventually(
        [&] {
          const std::string text = err();
          for (const std::string& l : lines)
            if (text.find(l) == std::string::npos) return false;
          return true;
        },
        std::chrono::seconds(30));
  }
  std::string service() const { return (dir_ / "dbus-1" / "services" / "Clavo.qnSoftkeys.service").string(); }
};

TEST_F(TapdeckFiles, EachFileItReadsMayBeNoFile) {
  const fs::path keyboard = dir_ / "keyboard.kbt";
  const fs::path user = dir_ / "user.reg", classes = dir_ / "classes.reg";
  // The same program with ordinary files, for its memory.
  std::ofstream(keyboard) << "object K: TqnKBKeyboard\n  sHeight = 40\n  sWidth = 200\nend\n";
  start({keyboard.string()});
  ASSERT_NE(findTapdeck(), None);
  const clavo::testing::Ended ordinary = terminate();
  ASSERT_TRUE(ordinary.ended);
  std::printf("ordinary files: peak %ld MiB\n", ordinary.peakBytes >> 20);

  for (SpecialFile special : clavo::testing::kSpecialFiles) {
    SCOPED_TRACE(clavo::testing::infoOf(special).what);
    for (const fs::path& p : {keyboard, user, classes}) clavo::testing::makeSpecialFile(special, p);
    const fs::file_type type = fs::symlink_status(user).type();
    clavo::testing::FifoRescue keyboardRescue(keyboard, std::chrono::seconds(40));
    clavo::testing::FifoRescue userRescue(user, std::chrono::seconds(40));
    clavo::testing::FifoRescue classesRescue(classes, std::chrono::seconds(40));
    const std::string reason = clavo::testing::infoOf(special).reason;
    const auto started = Clock::now();
    start({keyboard.string()});
    ASSERT_TRUE(said({"Tapdeck: Cannot open file \"" + keyboard.string() + "\". " + reason,
                      "clavo: Cannot open file \"" + user.string() + "\". " + reason,
                      "clavo: Cannot open file \"" + classes.string() + "\". " + reason}))
        << err();
    const auto reported = Clock::now() - started;
    ASSERT_NE(findTapdeck(), None);
    const auto signalled = Clock::now();
    const clavo::testing::Ended e = terminate();
    const auto ending = Clock::now() - signalled;
    ASSERT_TRUE(e.ended);
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
    std::printf("%s: reported after %lld ms, ended %lld ms after SIGTERM, peak %ld MiB\n",
                clavo::testing::infoOf(special).what,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(reported).count()),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ending).count()),
                e.peakBytes >> 20);
    // The start under the sanitizers on a loaded machine takes seconds; the
    // faults this catches wait for ever or read gigabytes.
    EXPECT_LT(e.peakBytes, ordinary.peakBytes + (100L << 20));
    for (const fs::path& p : {user, classes}) EXPECT_EQ(fs::symlink_status(p).type(), type) << p;
  }
}

TEST_F(TapdeckFiles, AServiceFileThatIsALinkLoopIsReportedAndTheProgramRunsOn) {
  fs::create_directories(fs::path(service()).parent_path());
  clavo::testing::makeSpecialFile(SpecialFile::LinkLoop, service());
  start({});
  ASSERT_TRUE(said({"Tapdeck: Cannot create file \"" + service() + "\". Too many levels of symbolic links"})) << err();
  ASSERT_NE(findTapdeck(), None);
  const clavo::testing::Ended e = terminate();
  ASSERT_TRUE(e.ended);
  EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
  EXPECT_TRUE(fs::is_symlink(service()));
}

}  // namespace
