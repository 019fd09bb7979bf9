// Where the user's files lie without HOME, and which registry files are
// trusted to be the user's own.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clavo/platform/Registry.h"
#include "clavo/platform/UserFolders.h"

namespace clavo {
namespace {

namespace fs = std::filesystem;

// A user other than kUser; it shows up in the expected messages as "owned by user 65534".
constexpr unsigned kNobody = 65534;
constexpr unsigned kUser = 1000;   // also the user's own group
constexpr unsigned kStaff = 50;    // a group of several users

// Sets variables for a scope and puts the old values back.
class Environment {
 public:
  // Only the first value seen for a name is saved, so setting a name twice still restores the
  // original; a null value unsets the name.
  void set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Puts back every variable that was touched, unsetting those that had no value before.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  // nullopt records that the variable was unset.
  std::map<std::string, std::optional<std::string>> saved_;
};

// The effective user's home from the password database, or an empty string when there is no entry,
// which the test's ASSERT turns into a failure.
std::string passwordHome() {
  const struct passwd* entry = ::getpwuid(::geteuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(UserFolders, WithoutHomeTheSettingsLieInThePasswordDatabasesHome) {
  const std::string home = passwordHome();
  ASSERT_FALSE(home.empty());
  // HOME unset, empty and relative are each expected to fall back to the password database's home.
  for (const char* given : {static_cast<const char*>(nullptr), "", "relative/home"}) {
    SCOPED_TRACE(given ? given : "unset");
    Environment env;
    env.set("HOME", given);
    // These are cleared so that the expected paths depend on the home alone.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "CLAVO_REGISTRY_DIR"}) env.set(name, nullptr);
    EXPECT_EQ(userHome(), home);
    const RegistryPaths paths = RegistryPaths::fromEnvironment();
    EXPECT_EQ(paths.currentUser, home + "/.config/quillon/user.reg");
    EXPECT_EQ(paths.classesRoot, home + "/.local/share/quillon/classes.reg");
    // A relative XDG_DATA_HOME is expected to be ignored just as a relative HOME is.
    env.set("XDG_DATA_HOME", "not/absolute");
    EXPECT_EQ(userDataHome(), home + "/.local/share");
  }
}

// The rule on a file's way, with owners and modes that need other users on
// a real file system.
TEST(UserFolders, AFileIsTrustedOnlyWhenNoOtherUserCouldHavePutItThere) {
  // File-type bits, combined with the permission bits in the entries below.
  const unsigned dir = S_IFDIR, file = S_IFREG;
  // Entries give the path, owner and mode, and may add a group; 01777 is writable by anyone with
  // the sticky bit set.
  const WayEntry root{"/", 0, dir | 0755}, tmp{"/tmp", 0, dir | 01777}, home{"/home", 0, dir | 0755};
  const WayEntry own{"/home/u", kUser, dir | 0755};
  struct Case {
    const char* name;
    std::vector<WayEntry> way;
    bool fileExists;
    std::optional<std::string> problem;
  };
  // Each case gives the way from the root down, whether the file itself exists, and the expected
  // message naming the first entry that fails, or nothing when the way is trusted. Group write
  // passes only when the group is kUser, the user's own.
  const Case cases[] = {
      {"the user's file in the user's home", {root, home, own, {"/home/u/user.reg", kUser, file | 0600}}, true, {}},
      {"a file another user planted in a sticky folder",
       {root, tmp, {"/tmp/.config", kNobody, dir | 0755}, {"/tmp/.config/classes.reg", kNobody, file | 0644}},
       true,
       "/tmp/.config is owned by user 65534"},
      {"another user's file in the user's home", {root, home, own, {"/home/u/user.reg", kNobody, file | 0644}}, true,
       "/home/u/user.reg is owned by user 65534"},
      {"root's file in the user's home", {root, home, own, {"/home/u/user.reg", 0, file | 0644}}, true,
       "/home/u/user.reg is owned by user 0"},
      {"the user's file that anyone may write", {root, home, own, {"/home/u/user.reg", kUser, file | 0666, kUser}},
       true, "/home/u/user.reg may be written by other users"},
      {"the user's file that a group of several may write",
       {root, home, own, {"/home/u/user.reg", kUser, file | 0660, kStaff}}, true,
       "/home/u/user.reg may be written by other users"},
      {"the user's file that the user's own group may write",
       {root, home, own, {"/home/u/user.reg", kUser, file | 0660, kUser}}, true, {}},
      {"the user's file right in a sticky folder of root", {root, tmp, {"/tmp/user.reg", kUser, file | 0600}}, true,
       "/tmp may be written by other users"},
      {"the user's file in a folder of the user's in a sticky folder",
       {root, tmp, {"/tmp/u", kUser, dir | 0700}, {"/tmp/u/user.reg", kUser, file | 0600}},
       true,
       {}},
      {"a missing file in a sticky folder of root", {root, tmp}, false, "/tmp may be written by other users"},
      {"a missing file in the user's own sticky folder", {root, {"/s", kUser, dir | 01777}}, false, {}},
      {"a folder on the way that anyone may write, not sticky",
       {root, {"/open", 0, dir | 0777}, {"/open/u", kUser, dir | 0755}, {"/open/u/user.reg", kUser, file | 0600}},
       true,
       "/open may be written by other users"},
      {"a folder its group may write", {root, home, {"/home/u", kUser, dir | 0775, kStaff}}, false,
       "/home/u may be written by other users"},
      {"a folder the user's own group may write", {root, home, {"/home/u", kUser, dir | 0775, kUser}}, false, {}},
      {"a folder of another user on the way",
       {root, {"/home/v", kNobody, dir | 0755}, {"/home/v/u", kUser, dir | 0755}}, false,
       "/home/v is owned by user 65534"},
  };
  // kUser is passed as both the user and the user's group, matching the group rule in the cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(untrustedWay(c.way, c.fileExists, kUser, kUser), c.problem);
  }
}

// A registry file that is not used, holding `text` with `key`: the key is
// not found, a change is refused, and the file keeps its text. What the
// registry reported.
std::vector<std::string> expectNeitherReadNorWritten(const RegistryPaths& paths, RootKey root,
                                                     const std::string& key, const std::string& text) {
  // The reporter collects every message the registry gives, for the callers to check.
  Registry registry(paths);
  std::vector<std::string> reports;
  registry.setReporter([&](const std::string& m) { reports.push_back(m); });
  RegKey opened;
  // The key is in the file's text, so FileNotFound shows the file was ignored rather than
  // searched.
  EXPECT_EQ(registry.openKey(root, key, KEY_READ, opened), RegResult::FileNotFound);
  EXPECT_EQ(registry.createKey(root, key + "\\New", KEY_ALL_ACCESS, opened), RegResult::AccessDenied);
  // Reading the file back proves the refused createKey left it unchanged.
  std::ifstream in(registry.filePath(root));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
  return reports;
}

// A class registration another user put where the registry looks: its
// library would run as this user. Only root can make such files here.
TEST(UserFolders, ARegistryFileAnotherUserCouldHavePlantedIsNeitherReadNorWritten) {
  // Making files of another user needs chown, which only root may do.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of another user";
  // The process id in the name keeps concurrent runs from sharing the folder.
  const fs::path base = fs::temp_directory_path() / ("clavo-trust-" + std::to_string(::getpid()));
  fs::remove_all(base);
  // A class registration whose InprocServer32 default value names a library path.
  const std::string planted = "HKEY_CLASSES_ROOT\n[\\CLSID\\{1}\\InprocServer32]\n@=\"/tmp/evil.so\"\n";
  struct Case {
    const char* name;
    mode_t folderMode;
    unsigned folderOwner, fileOwner;
  };
  // Each case breaks trust once: at the folder, at its owner, or at the file's owner.
  const Case cases[] = {
      {"a folder that anyone may write, owned by another user", 01777, kNobody, kNobody},
      {"a folder of another user", 0755, kNobody, 0},
      {"another user's file in one's own folder", 0755, 0, kNobody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = base / "quillon";
    fs::remove_all(base);
    fs::create_directories(dir);
    const RegistryPaths paths = RegistryPaths::inFolder(dir.string());
    std::ofstream(paths.classesRoot) << planted;
    // The file is owned by c.fileOwner, and its group is set to the same number.
    ASSERT_EQ(::chown(paths.classesRoot.c_str(), c.fileOwner, c.fileOwner), 0);
    ASSERT_EQ(::chown(dir.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(dir.c_str(), c.folderMode), 0);
    const std::vector<std::string> reports =
        expectNeitherReadNorWritten(paths, RootKey::ClassesRoot, "\\CLSID\\{1}\\InprocServer32", planted);
    // Exactly one report is expected, and rfind at position 0 tests that it begins with the path
    // and " is not used: ".
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind(paths.classesRoot + " is not used: ", 0), 0u) << reports[0];
  }
  fs::remove_all(base);
}

// The user's own settings file that others may write: a value planted in
// it (here one that lets keyboard scripts start programs) would be taken
// for the user's. It is neither read nor written, and keeps its text and
// its mode; one line says why.
TEST(UserFolders, ASettingsFileOthersMayWriteIsNeitherReadNorWritten) {
  // The process id keeps concurrent runs apart.
  const fs::path dir = fs::temp_directory_path() / ("clavo-own-mode-" + std::to_string(::getpid()));
  const std::string planted =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Quillon\\Clavo]\n"
      "\"AllowExecute\"=dword:00000001\n";
  struct Case {
    const char* name;
    mode_t mode;
    std::optional<unsigned> group;  // a group of several users, which only root can give
  };
  const Case cases[] = {
      {"anyone may write it", 0666, std::nullopt},
      {"a group of other users may write it", 0660, kStaff},
  };
  for (const Case& c : cases) {
    // The group case needs chown to a group of several users, so it runs only as root.
    if (c.group && ::geteuid() != 0) continue;
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const RegistryPaths paths = RegistryPaths::inFolder(dir.string());
    std::ofstream(paths.currentUser) << planted;
    ASSERT_EQ(::chmod(paths.currentUser.c_str(), c.mode), 0);
    if (c.group) {
      // An owner of uid_t(-1) leaves the owner as is; only the group changes.
      ASSERT_EQ(::chown(paths.currentUser.c_str(), uid_t(-1), *c.group), 0);
    }
    // The one report names the file twice: once as unused, once as the reason.
    EXPECT_EQ(expectNeitherReadNorWritten(paths, RootKey::CurrentUser, "Software\\Quillon\\Clavo", planted),
              std::vector<std::string>{paths.currentUser + " is not used: " + paths.currentUser +
                                       " may be written by other users"});
    struct stat st {};
    ASSERT_EQ(::stat(paths.currentUser.c_str(), &st), 0);
    // Masking with 07777 compares only the permission bits, showing the registry did not change
    // the file's mode.
    EXPECT_EQ(st.st_mode & 07777, c.mode);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace clavo
