// The Tapdeck program with files that are no files (a FIFO, a link to
// /dev/zero, a folder, a link to itself, a sparse file of 4 GiB) as its
// keyboard on the command line and as its user settings and class
// registration: each is named on standard error with what it is, the
// keyboard window still shows, the program waits for no FIFO's writer and
// reads and takes no more than with ordinary files, and SIGTERM ends it
// with exit status 0, leaving those files as they were. The automation
// service file as a link loop is reported by -RegServer, which alone writes
// it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "NonRegularFiles.h"
#include "TapdeckProcessFixture.h"

namespace {

namespace fs = std::filesystem;
using clavo::testing::NonRegularFile;
using clavo::x11::testing::eventually;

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
        });
  }
  std::string service() const { return (dir_ / "dbus-1" / "services" / "Clavo.qnSoftkeys.service").string(); }
};

TEST_F(TapdeckFiles, EachFileItReadsMayBeNoFile) {
  const fs::path keyboard = dir_ / "keyboard.kbt";
  const fs::path user = dir_ / "user.reg", classes = dir_ / "classes.reg";
  // The same program with ordinary files, for what it reads and its memory.
  std::ofstream(keyboard) << "object K: TqnKBKeyboard\n  sHeight = 40\n  sWidth = 200\nend\n";
  start({keyboard.string()});
  ASSERT_NE(findTapdeck(), None);
  const long ordinaryRead = clavo::testing::bytesReadBy(pid_);
  ASSERT_GE(ordinaryRead, 0) << "the bytes the program read cannot be known";
  const clavo::testing::Ended ordinary = terminate();
  ASSERT_TRUE(ordinary.ended);
  std::printf("ordinary files: read %ld KiB, peak %ld MiB\n", ordinaryRead >> 10, ordinary.peakBytes >> 20);

  for (NonRegularFile nonRegular : clavo::testing::kNonRegularFiles) {
    SCOPED_TRACE(clavo::testing::infoOf(nonRegular).what);
    for (const fs::path& p : {keyboard, user, classes}) clavo::testing::makeNonRegularFile(nonRegular, p);
    const fs::file_type type = fs::symlink_status(user).type();
    clavo::testing::FifoRescue keyboardRescue(keyboard);
    clavo::testing::FifoRescue userRescue(user);
    clavo::testing::FifoRescue classesRescue(classes);
    const std::string reason = clavo::testing::infoOf(nonRegular).reason;
    start({keyboard.string()});
    ASSERT_TRUE(said({"Tapdeck: Cannot open file \"" + keyboard.string() + "\". " + reason,
                      "clavo: Cannot open file \"" + user.string() + "\". " + reason,
                      "clavo: Cannot open file \"" + classes.string() + "\". " + reason}))
        << err();
    ASSERT_NE(findTapdeck(), None);
    EXPECT_FALSE(keyboardRescue.rescued() || userRescue.rescued() || classesRescue.rescued())
        << "it waited for a writer of the FIFO";
    const long readBytes = clavo::testing::bytesReadBy(pid_);
    const clavo::testing::Ended e = terminate();
    ASSERT_TRUE(e.ended);
    EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
    std::printf("%s: read %ld KiB, peak %ld MiB\n", clavo::testing::infoOf(nonRegular).what, readBytes >> 10,
                e.peakBytes >> 20);
    // The faults this catches wait for ever, or read a device or gigabytes.
    EXPECT_LT(readBytes, ordinaryRead + clavo::testing::kReadNothingToSpeakOf);
    EXPECT_LT(e.peakBytes, ordinary.peakBytes + (100L << 20));
    for (const fs::path& p : {user, classes}) EXPECT_EQ(fs::symlink_status(p).type(), type) << p;
  }
}

TEST_F(TapdeckFiles, AServiceFileThatIsALinkLoopIsReportedByRegServerAndLeftAloneByAStart) {
  fs::create_directories(fs::path(service()).parent_path());
  clavo::testing::makeNonRegularFile(NonRegularFile::LinkLoop, service());
  // An ordinary start leaves the service file to -RegServer: not a word of
  // it.
  start({});
  ASSERT_NE(findTapdeck(), None);
  clavo::testing::Ended e = terminate();
  ASSERT_TRUE(e.ended);
  EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 0) << e.status;
  EXPECT_EQ(err().find("Clavo.qnSoftkeys.service"), std::string::npos) << err();
  EXPECT_TRUE(fs::is_symlink(service()));

  start({"-RegServer"});
  e = waitForEnd(std::chrono::seconds(60));
  ASSERT_TRUE(e.ended);
  EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 1) << e.status;
  EXPECT_TRUE(said({"Tapdeck: Cannot create file \"" + service() + "\". Too many levels of symbolic links"})) << err();
  EXPECT_TRUE(fs::is_symlink(service()));
}

}  // namespace
