/*
 * Tests Registry, which keeps registry-style keys and values in text files, one per root, and the
 * RegKey handles opened through it. Each test gets a fresh temporary folder and a Registry whose
 * reporter collects its messages in reports_. The cases cover persistence across fresh instances,
 * paths that ignore case, enumeration and deletion, checks on names, the read-only machine scope,
 * merging with other writers and other processes, batches that write once, linked files, damaged
 * files, lock files and waits on them, and the paths taken from the environment.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "clavo/platform/FileRead.h"
#include "clavo/platform/RegFile.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"

using namespace clavo;
namespace fs = std::filesystem;

namespace {

class RegistryTest : public testing::Test {
 protected:
  // The folder name joins the process id and the test name, so separate runs never share files.
  // Anything left over from an earlier run is removed before the folder is created again.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("clavo-reg-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // inFolder puts the root files in dir_, where the tests below look for user.reg, machine.reg and
  // the lock files.
  RegistryPaths paths() const { return RegistryPaths::inFolder(dir_.string()); }
  // Each call makes a separate Registry on the same files. The tests use this to imitate a fresh
  // start or a second writer, and every instance reports into reports_.
  std::unique_ptr<Registry> open() {
    auto r = std::make_unique<Registry>(paths());
    r->setReporter([this](const std::string& m) { reports_.push_back(m); });
    return r;
  }

  fs::path dir_;
  std::vector<std::string> reports_;
};

TEST_F(RegistryTest, ValuesOfEachTypeSurviveAFreshStart) {
  {
    auto reg = open();
    RegKey key;
    bool created = false;
    // created tells whether the key was new. The leading backslash is accepted.
    ASSERT_EQ(reg->createKey(RootKey::CurrentUser, "\\Software\\Quillon\\Clavo", KEY_ALL_ACCESS, key, &created),
              RegResult::Success);
    EXPECT_TRUE(created);
    EXPECT_EQ(key.setDword("Position", 5), RegResult::Success);
    EXPECT_EQ(key.setString("KeyboardFile", AnsiView("C:\\kb \"x\".clavo")), RegResult::Success);
    EXPECT_EQ(key.setBinary("MainForm", std::string("\x2c\0\0\0\xff", 5)), RegResult::Success);
  }
  auto reg = open();
  RegKey key;
  // A second Registry reads what the first one wrote. Key names and value names match regardless
  // of case.
  ASSERT_EQ(reg->openKey(RootKey::CurrentUser, "software\\quillon\\clavo", KEY_READ, key), RegResult::Success);
  EXPECT_EQ(key.readDword("position"), 5u);
  EXPECT_EQ(key.readString("KeyboardFile"), AnsiString("C:\\kb \"x\".clavo"));
  RegValue v;
  ASSERT_EQ(key.queryValue("MainForm", v), RegResult::Success);
  EXPECT_EQ(v, RegValue::binary(std::string("\x2c\0\0\0\xff", 5)));
  EXPECT_EQ(key.queryValue("Missing", v), RegResult::FileNotFound);
  // readDword gives nullopt for a value of another type rather than converting it.
  EXPECT_EQ(key.readDword("KeyboardFile"), std::nullopt);  // another type
  EXPECT_TRUE(fs::exists(dir_ / "user.reg"));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(RegistryTest, OpenWithoutCreateFindsNothingAndWritesNothing) {
  auto reg = open();
  RegKey key;
  EXPECT_EQ(reg->openKey(RootKey::CurrentUser, "Software\\None", KEY_ALL_ACCESS, key), RegResult::FileNotFound);
  EXPECT_FALSE(key.isOpen());
  // Opening a missing key must not create user.reg.
  EXPECT_FALSE(fs::exists(dir_ / "user.reg"));
}

TEST_F(RegistryTest, EnumerationDeletionAndInfo) {
  auto reg = open();
  RegKey key, sub;
  ASSERT_EQ(reg->createKey(RootKey::CurrentUser, "App", KEY_ALL_ACCESS, key), RegResult::Success);
  key.setDword("b", 1);
  key.setDword("a", 2);
  key.setDword("c", 3);
  key.createKey("Zeta", KEY_ALL_ACCESS, sub);
  key.createKey("alpha\\deep", KEY_ALL_ACCESS, sub);
  uint32_t subKeys = 0, values = 0;
  EXPECT_EQ(key.queryInfo(&subKeys, &values), RegResult::Success);
  // Only direct subkeys count. alpha\deep adds alpha but not deep, so with Zeta the count is 2.
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(values, 3u);
  std::string name;
  std::vector<std::string> names;
  for (uint32_t i = 0; key.enumValue(i, name) == RegResult::Success; ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
  names.clear();
  for (uint32_t i = 0; key.enumKey(i, name) == RegResult::Success; ++i) names.push_back(name);
  // Values came back in the order they were set (b, a, c). Subkeys come back sorted without regard
  // to case, so alpha, made second, comes before Zeta.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Zeta"}));
  // Deleting from the highest index down empties the key.
  for (uint32_t i = values; i > 0; --i) {
    // With values = 3, i runs through 3, 2 and 1, so index i-1 names a remaining value every time.
    // Deleting upward from index 0 would skip the values that shift down.
    ASSERT_EQ(key.enumValue(i - 1, name), RegResult::Success);
    EXPECT_EQ(key.deleteValue(name), RegResult::Success);
  }
  EXPECT_EQ(key.enumValue(0, name), RegResult::NoMoreItems);
  EXPECT_EQ(key.deleteValue("b"), RegResult::FileNotFound);
  // The name matches regardless of case, and the whole subtree goes, as the failed open of
  // alpha\deep below shows.
  EXPECT_EQ(key.deleteKey("ALPHA"), RegResult::Success);  // with its subkey
  EXPECT_EQ(reg->openKey(RootKey::CurrentUser, "App\\alpha\\deep", KEY_READ, sub), RegResult::FileNotFound);
}

TEST_F(RegistryTest, NamesWithLineBreaksAreRefusedAndTheFileStaysReadable) {
  auto reg = open();
  RegKey key, sub;
  ASSERT_EQ(reg->createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::Success);
  // Names containing CR, LF or a null are refused, keeping each name on a single line of the text
  // file. Data containing CRLF is accepted and reads back unchanged from a fresh instance.
  EXPECT_EQ(key.setDword("a\nb", 1), RegResult::InvalidParameter);
  EXPECT_EQ(key.createKey("x\r\ny", KEY_ALL_ACCESS, sub), RegResult::InvalidParameter);
  EXPECT_EQ(key.createKey(std::string("n\0l", 3), KEY_ALL_ACCESS, sub), RegResult::InvalidParameter);
  EXPECT_EQ(key.setString("Text", AnsiView("two\r\nlines")), RegResult::Success);  // data may hold them
  auto fresh = open();
  EXPECT_EQ(fresh->openKey(RootKey::CurrentUser, "K", KEY_READ, key), RegResult::Success);
  EXPECT_EQ(key.readString("Text"), AnsiString("two\r\nlines"));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(RegistryTest, MachineScopeIsReadOnly) {
  RegTree machine;
  machine.create("Software\\Quillon\\Keyboard\\Logon").setValue("Installed", RegValue::dword(1));
  // machine.reg is written directly, because the Registry refuses every write to LocalMachine.
  writeFileAtomic((dir_ / "machine.reg").string(), formatRegFile(machine, "HKEY_LOCAL_MACHINE"));
  auto reg = open();
  RegKey key;
  // Asking for full access fails at once. Read access succeeds, but writes through that handle,
  // and creating keys, are still denied.
  EXPECT_EQ(reg->openKey(RootKey::LocalMachine, "\\Software\\Quillon\\Keyboard\\Logon", KEY_ALL_ACCESS, key),
            RegResult::AccessDenied);
  ASSERT_EQ(reg->openKey(RootKey::LocalMachine, "\\Software\\Quillon\\Keyboard\\Logon", KEY_READ, key),
            RegResult::Success);
  EXPECT_EQ(key.readDword("Installed"), 1u);
  EXPECT_EQ(key.setDword("Installed", 0), RegResult::AccessDenied);
  EXPECT_EQ(reg->createKey(RootKey::LocalMachine, "New", KEY_ALL_ACCESS, key), RegResult::AccessDenied);
}

TEST_F(RegistryTest, AWriteKeepsWhatAnotherWriterAddedMeanwhile) {
  auto first = open();
  auto second = open();
  RegKey a, b;
  ASSERT_EQ(first->createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, a), RegResult::Success);
  ASSERT_EQ(second->openKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, b), RegResult::Success);
  EXPECT_EQ(a.setDword("FromFirst", 1), RegResult::Success);
  EXPECT_EQ(b.setDword("FromSecond", 2), RegResult::Success);  // second's view was older
  EXPECT_EQ(a.setDword("FromFirst", 3), RegResult::Success);
  // Each write merges with the file as it is now, so neither writer loses the other's value, and
  // each handle reads the other writer's latest value.
  EXPECT_EQ(a.readDword("FromSecond"), 2u);
  EXPECT_EQ(b.readDword("FromFirst"), 3u);
  // A key removed elsewhere answers KeyDeleted through handles still open.
  EXPECT_EQ(second->deleteKey(RootKey::CurrentUser, "K"), RegResult::Success);
  RegValue v;
  // Reads and writes through the stale handle report KeyDeleted, not FileNotFound.
  EXPECT_EQ(a.queryValue("FromFirst", v), RegResult::KeyDeleted);
  EXPECT_EQ(a.setDword("FromFirst", 4), RegResult::KeyDeleted);
}

TEST_F(RegistryTest, ABatchWritesOnceAtItsEndAndMergesWithOtherWriters) {
  auto reg = open();
  auto other = open();
  RegKey key, otherKey;
  ASSERT_EQ(reg->createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::Success);
  ASSERT_EQ(other->openKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, otherKey), RegResult::Success);
  {
    // Until commit, changes made through reg stay in memory. Handles of reg see them at once,
    // while other Registries see only the file.
    RegistryBatch batch(*reg);
    EXPECT_EQ(key.setDword("A", 1), RegResult::Success);
    EXPECT_EQ(key.setString("B", AnsiView("two")), RegResult::Success);
    // Deleting A and setting it again inside the batch leaves the last value, 3.
    EXPECT_EQ(key.deleteValue("A"), RegResult::Success);
    EXPECT_EQ(key.setDword("A", 3), RegResult::Success);
    RegKey sub;
    EXPECT_EQ(key.createKey("Sub", KEY_ALL_ACCESS, sub), RegResult::Success);
    EXPECT_EQ(sub.setDword("C", 4), RegResult::Success);
    EXPECT_EQ(key.readDword("A"), 3u);                     // seen here at once
    EXPECT_EQ(otherKey.readDword("A"), std::nullopt);      // not yet in the file
    EXPECT_EQ(otherKey.setDword("FromOther", 9), RegResult::Success);
    // commit merges with the file as it stands, so FromOther, written by another Registry during
    // the batch, survives, as the fresh reads below show.
    EXPECT_EQ(batch.commit(), RegResult::Success);
  }
  auto fresh = open();
  ASSERT_EQ(fresh->openKey(RootKey::CurrentUser, "K", KEY_READ, key), RegResult::Success);
  EXPECT_EQ(key.readDword("A"), 3u);
  EXPECT_EQ(key.readString("B"), AnsiString("two"));
  EXPECT_EQ(key.readDword("FromOther"), 9u);
  RegKey sub;
  ASSERT_EQ(fresh->openKey(RootKey::CurrentUser, "K\\Sub", KEY_READ, sub), RegResult::Success);
  EXPECT_EQ(sub.readDword("C"), 4u);
}

TEST_F(RegistryTest, ProcessesWritingAtOnceAllKeepTheirValues) {
  constexpr int kProcesses = 4, kWrites = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // Each child opens its own Registry and exits with status 1 if any call failed. The parent
    // then checks that all 4 × 25 = 100 values arrived, so no process's write replaced another's.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      {
        // The inner scope destroys the Registry before _exit, which would not run destructors.
        Registry reg(paths());
        RegKey key;
        if (reg.createKey(RootKey::CurrentUser, "Shared", KEY_ALL_ACCESS, key) != RegResult::Success) ++failures;
        for (int i = 0; i < kWrites; ++i)
          if (key.setDword("p" + std::to_string(p) + "_" + std::to_string(i), uint32_t(i)) != RegResult::Success)
            ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto reg = open();
  RegKey key;
  ASSERT_EQ(reg->openKey(RootKey::CurrentUser, "Shared", KEY_READ, key), RegResult::Success);
  uint32_t values = 0;
  key.queryInfo(nullptr, &values);
  // 4 processes × 25 writes gives 100 distinct values.
  EXPECT_EQ(values, uint32_t(kProcesses * kWrites));
  for (int p = 0; p < kProcesses; ++p)
    for (int i = 0; i < kWrites; ++i)
      EXPECT_EQ(key.readDword("p" + std::to_string(p) + "_" + std::to_string(i)), uint32_t(i));
}

TEST_F(RegistryTest, AUserFileThatIsALinkStaysALink) {
  fs::create_directories(dir_ / "elsewhere");
  writeFileAtomic((dir_ / "elsewhere" / "user.reg").string(), "");
  // The link is relative, so it resolves against dir_. Writes must go through it to
  // elsewhere/user.reg and leave the link in place.
  fs::create_symlink("elsewhere/user.reg", dir_ / "user.reg");
  {
    auto reg = open();
    RegKey key;
    ASSERT_EQ(reg->createKey(RootKey::CurrentUser, "Linked", KEY_ALL_ACCESS, key), RegResult::Success);
    ASSERT_EQ(key.setDword("Value", 7), RegResult::Success);
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "user.reg"));
  EXPECT_NE(readFile((dir_ / "elsewhere" / "user.reg").string()).find("Value"), std::string::npos);
  auto reg = open();
  RegKey key;
  ASSERT_EQ(reg->openKey(RootKey::CurrentUser, "Linked", KEY_READ, key), RegResult::Success);
  EXPECT_EQ(key.readDword("Value"), 7u);
}

TEST_F(RegistryTest, AFileCutInTheMiddleLoadsWhatParsesAndKeepsTheDamagedText) {
  RegTree tree;
  RegNode& k = tree.create("Software\\Quillon\\Clavo");
  k.setValue("Alpha", RegValue::dword(200));
  k.setValue("Data", RegValue::binary(std::string(64, '\x5a')));
  k.setValue("Wait", RegValue::dword(7));
  std::string text = formatRegFile(tree, "HKEY_CURRENT_USER");
  std::string cut = text.substr(0, text.find("5a,5a,\\\n") + 3);  // inside the hex data
  std::string userFile = (dir_ / "user.reg").string();
  writeFileAtomic(userFile, cut);

  auto reg = open();
  RegKey key;
  ASSERT_EQ(reg->openKey(RootKey::CurrentUser, "Software\\Quillon\\Clavo", KEY_ALL_ACCESS, key),
            RegResult::Success);
  EXPECT_EQ(key.readDword("Alpha"), 200u);
  RegValue v;
  EXPECT_EQ(key.queryValue("Wait", v), RegResult::FileNotFound);
  // loadErrors holds the parse errors from the load. The reporter got them too, prefixed with the
  // file's path.
  auto errors = reg->loadErrors(RootKey::CurrentUser);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].substr(0, 8), "line 9: ");
  ASSERT_FALSE(reports_.empty());
  EXPECT_NE(reports_[0].find(userFile + ": line 9: "), std::string::npos);

  // The first write after a damaged load saves the cut text beside the file as user.reg.damaged
  // and clears loadErrors. The rewritten file keeps Alpha and the new Wait.
  EXPECT_EQ(key.setDword("Wait", 9), RegResult::Success);
  EXPECT_EQ(readFile(userFile + ".damaged"), cut);
  EXPECT_TRUE(reg->loadErrors(RootKey::CurrentUser).empty());
  auto again = open();
  ASSERT_EQ(again->openKey(RootKey::CurrentUser, "Software\\Quillon\\Clavo", KEY_READ, key), RegResult::Success);
  EXPECT_EQ(key.readDword("Alpha"), 200u);
  EXPECT_EQ(key.readDword("Wait"), 9u);
}

TEST_F(RegistryTest, AFolderThatCannotBeMadeFailsTheWriteWithAReport) {
  writeFileAtomic((dir_ / "blocker").string(), "a file, not a folder");
  RegistryPaths p = paths();
  // blocker is a plain file, so the folders meant to hold user.reg cannot be created under it.
  p.currentUser = (dir_ / "blocker" / "quillon" / "user.reg").string();
  Registry reg(p);
  reg.setReporter([this](const std::string& m) { reports_.push_back(m); });
  RegKey key;
  // The write fails with IoFailed and exactly one report about the lock. Nothing is left behind,
  // so a later open finds no key.
  EXPECT_EQ(reg.createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::IoFailed);
  EXPECT_FALSE(key.isOpen());
  EXPECT_EQ(reg.openKey(RootKey::CurrentUser, "K", KEY_READ, key), RegResult::FileNotFound);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Cannot lock"), std::string::npos);

  // In a batch, the create and the set succeed in memory, and the failure shows only at commit.
  // Afterwards the key is still absent.
  RegistryBatch batch(reg);
  EXPECT_EQ(reg.createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::Success);
  EXPECT_EQ(key.setDword("V", 1), RegResult::Success);
  EXPECT_EQ(batch.commit(), RegResult::IoFailed);
  EXPECT_EQ(reg.openKey(RootKey::CurrentUser, "K", KEY_READ, key), RegResult::FileNotFound);
}

// The lock beside each user file is the user's alone, whatever the umask
// leaves, and one an older version left readable by others becomes so too:
// whoever can open it can hold it.
TEST_F(RegistryTest, LockFilesArePrivate) {
  // A 022 umask would leave new files readable by others. The lock files must still end up 0600,
  // including the classes lock made beforehand with 0644.
  const mode_t oldMask = ::umask(022);
  std::ofstream(dir_ / "classes.reg.lock").close();
  ASSERT_EQ(::chmod((dir_ / "classes.reg.lock").c_str(), 0644), 0);
  auto reg = open();
  RegKey key;
  EXPECT_EQ(reg->createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::Success);
  // Writing under both roots makes the Registry create user.reg.lock and reuse the existing
  // classes.reg.lock.
  EXPECT_EQ(reg->createKey(RootKey::ClassesRoot, "K", KEY_ALL_ACCESS, key), RegResult::Success);
  ::umask(oldMask);
  for (const char* lock : {"user.reg.lock", "classes.reg.lock"}) {
    struct stat st {};
    ASSERT_EQ(::lstat((dir_ / lock).c_str(), &st), 0) << lock;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << lock;
  }
}

// A lock another process holds: the write waits for it a second at most,
// then fails with a report and leaves the file as it was; once the lock is
// let go, writes go through again. The holder lets go by itself after a
// while, so that a write that waits for ever fails the test instead of
// hanging it.
TEST_F(RegistryTest, AWriteWaitsForAHeldLockASecondAtMost) {
  auto reg = open();
  RegKey key;
  ASSERT_EQ(reg->createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::Success);
  const std::string userFile = (dir_ / "user.reg").string();
  const std::string before = readFile(userFile);
  // Through held, the child tells the test it has the lock. The test closes its write end of
  // release to let the child go, since the child's read then returns end of file.
  int held[2], release[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(release[1]);
    // The lock file already exists from the createKey above. The child takes an exclusive flock on
    // it, and alarm(20) ends the child if it is never released.
    const int fd = ::open((userFile + ".lock").c_str(), O_RDWR);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    (void)!::write(held[1], "x", 1);
    ::alarm(20);
    char c;
    (void)!::read(release[0], &c, 1);  // until the test closes its end
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(release[0]);
  char c;
  // Timing starts only after the child reports that it holds the lock.
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  const auto start = std::chrono::steady_clock::now();
  const RegResult result = key.setDword("V", 1);
  const auto waited = std::chrono::steady_clock::now() - start;
  ::close(release[1]);
  ASSERT_EQ(::waitpid(holder, nullptr, 0), holder);
  ::close(held[0]);
  EXPECT_EQ(result, RegResult::IoFailed);
  // The write waited at least a second. The file is unchanged, and once the holder has exited the
  // same write succeeds.
  EXPECT_GE(waited, std::chrono::seconds(1));
  ASSERT_FALSE(reports_.empty());
  EXPECT_EQ(reports_.back().rfind("Cannot lock \"" + userFile + ".lock\". Another process has held it", 0), 0u)
      << reports_.back();
  EXPECT_EQ(readFile(userFile), before);
  EXPECT_EQ(key.setDword("V", 1), RegResult::Success);
  EXPECT_EQ(key.readDword("V"), 1u);
}

// In the user's own sticky folder that anyone may write (which the trust
// rule allows), what another user puts under a lock file's name is not
// used: a link is never followed, so it makes no file where it leads, and
// a lock file of another user is refused. The write fails with a report.
TEST_F(RegistryTest, ALockFileThatIsALinkOrAnotherUsersIsNotUsed) {
  // kNobody's id, 65534, serves as a different user. Making a file owned by it needs root, so
  // those cases are skipped for other users.
  constexpr uid_t kNobody = 65534;
  // 01777 makes dir_ writable by anyone, with the sticky bit set.
  ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
  const fs::path lock = dir_ / "user.reg.lock", aim = dir_ / "made-through-the-link";
  struct Case {
    const char* name;
    bool link;
    uid_t owner;
    const char* why;
  };
  const Case cases[] = {
      {"one's own link", true, ::geteuid(), "It is a symbolic link."},
      {"another user's link", true, kNobody, "It is a symbolic link."},
      {"another user's lock file", false, kNobody, "It is owned by user 65534."},
  };
  for (const Case& c : cases) {
    if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // only root can make a file of another user
    SCOPED_TRACE(c.name);
    fs::remove(lock);
    if (c.link)
      fs::create_symlink(aim, lock);
    else
      std::ofstream(lock).close();
    // lchown changes the owner of the link itself, whose target does not exist.
    ASSERT_EQ(::lchown(lock.c_str(), c.owner, c.owner), 0);
    reports_.clear();
    auto reg = open();
    RegKey key;
    EXPECT_EQ(reg->createKey(RootKey::CurrentUser, "K", KEY_ALL_ACCESS, key), RegResult::IoFailed);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "Cannot lock \"" + (dir_ / "user.reg").string() + ".lock\". " + c.why);
    // symlink_status tests aim without following links. Nothing may appear at the link's target,
    // and no user file may be made.
    EXPECT_FALSE(fs::exists(fs::symlink_status(aim)));
    EXPECT_FALSE(fs::exists(dir_ / "user.reg"));
    EXPECT_EQ(fs::symlink_status(lock).type(), c.link ? fs::file_type::symlink : fs::file_type::regular);
  }
}

// CLAVO_REGISTRY_DIR puts all three files in one folder. Without it, the user file goes under
// XDG_CONFIG_HOME, the classes file under XDG_DATA_HOME and the machine file under /etc, each in a
// subfolder of its own. The variables stay set for the rest of the process.
TEST(RegistryPaths, FolderVariableAndXdgDefaults) {
  ::setenv("CLAVO_REGISTRY_DIR", "/tmp/regdir", 1);
  RegistryPaths p = RegistryPaths::fromEnvironment();
  EXPECT_EQ(p.currentUser, "/tmp/regdir/user.reg");
  EXPECT_EQ(p.localMachine, "/tmp/regdir/machine.reg");
  EXPECT_EQ(p.classesRoot, "/tmp/regdir/classes.reg");
  ::unsetenv("CLAVO_REGISTRY_DIR");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  ::setenv("XDG_DATA_HOME", "/data", 1);
  p = RegistryPaths::fromEnvironment();
  EXPECT_EQ(p.currentUser, "/cfg/quillon/user.reg");
  EXPECT_EQ(p.classesRoot, "/data/quillon/classes.reg");
  EXPECT_EQ(p.localMachine, "/etc/quillon/machine.reg");
}

}  // namespace
