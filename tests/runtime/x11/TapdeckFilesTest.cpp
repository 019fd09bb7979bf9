// The Tapdeck program with files that are no files (a FIFO, a link to
// /dev/zero, a folder, a link to itself, a sparse file of 4 GiB) as its
// keyboard on the command line and as its user settings and class
// registration: each is named on standard error with what it is, the
// keyboard window still shows, the program waits for no FIFO's writer and
// reads and takes no more than with ordinary files, and SIGTERM ends it
// with exit status 0, leaving those files as they were. The automation
// service file as a link loop is reported by -RegServer, which alone writes
// it. The locks beside the settings are the user's alone and never hold the
// program's end up for long, and a link another user planted for the
// service file is not written through.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

mode_t modeOf(const fs::path& p) {
  struct stat st {};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The locks of the settings and of the class registrations are the user's
// alone after an ordinary start and after -RegServer, whatever the umask
// leaves: whoever can open a lock file can hold its lock.
TEST_F(TapdeckFiles, LockFilesArePrivateAfterAStartAndARegServer) {
  const mode_t oldMask = ::umask(022);
  const fs::path userLock = dir_ / "user.reg.lock", classesLock = dir_ / "classes.reg.lock";
  start({});
  ASSERT_NE(findTapdeck(), None);
  // The class registration follows the keyboard's first paint.
  ASSERT_TRUE(eventually([&] { return fs::exists(classesLock); }));
  ASSERT_TRUE(endedCleanly(terminate()));
  EXPECT_EQ(modeOf(userLock), 0600u);
  EXPECT_EQ(modeOf(classesLock), 0600u);

  // -RegServer writes (and locks) only what it changes.
  for (const char* name : {"classes.reg", "classes.reg.lock"}) fs::remove(dir_ / name);
  start({"-RegServer"});
  const clavo::testing::Ended e = waitForEnd(std::chrono::seconds(60));
  ::umask(oldMask);
  ASSERT_TRUE(endedCleanly(e)) << err();
  EXPECT_EQ(modeOf(classesLock), 0600u);
}

// Another process holds the settings' lock through the program's end: the
// end waits for it a second at most, says which settings it could not
// write, and ends cleanly. By SIGTERM, by SIGHUP, and by the window's
// Close. How long an end takes without a held lock (with settings of its
// own elsewhere) is measured first, on the same machine under the same
// load, so that only the wait is judged.
TEST_F(TapdeckFiles, ALockHeldThroughTheEndDelaysItASecondAtMost) {
  using Clock = std::chrono::steady_clock;
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(elsewhere);
  pid_ = clavo::runtime::testing::launchTapdeck({}, elsewhere.string(), {"QT_QPA_PLATFORM=xcb"}, {},
                                                (dir_ / "err").string());
  ASSERT_NE(findTapdeck(), None);
  const Clock::time_point ordinaryStart = Clock::now();
  ASSERT_TRUE(endedCleanly(terminate()));
  const Clock::duration ordinary = Clock::now() - ordinaryStart;
  std::printf("an ordinary end took %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(ordinary).count()));
  const fs::path userLock = dir_ / "user.reg.lock";
  const int holder = ::open(userLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  enum class End { Term, Hangup, Close };
  for (const End end : {End::Term, End::Hangup, End::Close}) {
    SCOPED_TRACE(end == End::Term ? "SIGTERM" : end == End::Hangup ? "SIGHUP" : "Close");
    start({});
    const Window w = findTapdeck();
    ASSERT_NE(w, None);
    const Clock::time_point asked = Clock::now();
    if (end == End::Close)
      askToClose(w);
    else
      ::kill(pid_, end == End::Term ? SIGTERM : SIGHUP);
    // The limit only ends a program that waits for ever.
    const clavo::testing::Ended e = waitForEnd(std::chrono::seconds(10));
    const Clock::duration took = Clock::now() - asked;
    std::printf("ended after %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    if (!e.ended) {
      ::close(holder);  // lets the test's end stop it
      FAIL() << "the program did not end while the lock was held";
    }
    EXPECT_TRUE(endedCleanly(e)) << e.status;
    // The second of the wait, and as much again for the load to vary.
    EXPECT_LT(took, ordinary + std::chrono::seconds(2));
    EXPECT_NE(err().find("Tapdeck: cannot write the settings to " + (dir_ / "user.reg").string()), std::string::npos)
        << err();
    EXPECT_FALSE(fs::exists(dir_ / "user.reg"));
  }
  ::close(holder);
}

// With the data folder in a folder others may write, another user made the
// service file's folders there and put a link in the service file's place,
// to a file of the user's: -RegServer refuses to write through it, says
// why, and the file it leads to stays as it was.
TEST_F(TapdeckFiles, RegServerLeavesTheTargetOfALinkPlantedInASharedDataFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of another user";
  constexpr uid_t kNobody = 65534;
  const fs::path shared = dir_ / "shared", own = dir_ / "myrc";
  fs::create_directories(shared / "dbus-1" / "services");
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  std::ofstream(own) << "the user's own";
  const fs::path link = shared / "dbus-1" / "services" / "Clavo.qnSoftkeys.service";
  fs::create_symlink(own, link);
  for (const fs::path& p : {shared / "dbus-1", shared / "dbus-1" / "services", link})
    ASSERT_EQ(::lchown(p.c_str(), kNobody, kNobody), 0) << p;
  pid_ = clavo::runtime::testing::launchTapdeck({"-RegServer"}, shared.string(), {"QT_QPA_PLATFORM=xcb"}, {},
                                                (dir_ / "err").string());
  ASSERT_NE(pid_, 0);
  const clavo::testing::Ended e = waitForEnd(std::chrono::seconds(60));
  ASSERT_TRUE(e.ended);
  EXPECT_TRUE(WIFEXITED(e.status) && WEXITSTATUS(e.status) == 1) << e.status;
  EXPECT_TRUE(said({"Tapdeck: Cannot register the automation server: " + link.string() + " is not used: "})) << err();
  std::ifstream in(own);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's own");
  EXPECT_TRUE(fs::is_symlink(link));
}

}  // namespace
