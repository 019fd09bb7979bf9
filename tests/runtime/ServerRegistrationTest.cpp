// Registration of the automation server: the keys under HKEY_CLASSES_ROOT,
// the bus's service file, and unregistering back to what was there.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "clavo/automation/SoftkeysTable.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/AutomationServer.h"
#include "clavo/runtime/ServerRegistration.h"

namespace clavo::runtime::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, holding a registry kept as files under "reg" and a
// service folder path under "data/dbus-1/services". That service folder is not created here, so
// tests can check whether registering creates it and unregistering takes it away.
class ServerRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name go into the folder name so that tests and concurrent runs
    // never share files; for example, pid 4242 running WritesTheClassProgIdLibraryAndServiceFile
    // uses "clavo-registration-4242-WritesTheClassProgIdLibraryAndServiceFile".
    dir = fs::temp_directory_path() / ("clavo-registration-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears whatever an earlier run with the same pid and test name left behind, so each test
    // starts from an empty folder.
    fs::remove_all(dir);
    fs::create_directories(dir / "reg");
    // The registry lives in files inside the test folder, which lets classesFile compare its
    // stored contents byte for byte.
    registry = std::make_unique<Registry>(RegistryPaths::inFolder((dir / "reg").string()));
    services = (dir / "data" / "dbus-1" / "services").string();
  }
  void TearDown() override {
    // The registry object is released before its folder is deleted, so nothing still refers to
    // files that are gone.
    registry.reset();
    fs::remove_all(dir);
  }
  // Reads a string value under HKEY_CLASSES_ROOT, where the empty name reads the key's default
  // value. It answers nullopt when the key cannot be opened or the value cannot be read as a
  // string, so a missing entry shows up as a failed comparison instead of a crash.
  std::optional<std::string> value(const std::string& path, const std::string& name = "") {
    RegKey key;
    if (registry->openKey(RootKey::ClassesRoot, path, KEY_READ, key) != RegResult::Success) return std::nullopt;
    std::optional<AnsiString> text = key.readString(name);
    if (!text) return std::nullopt;
    return std::move(*text).bytes();
  }
  // Returns the whole file backing HKEY_CLASSES_ROOT, or an empty string while no such file
  // exists. The error_code overload of exists makes a failed check count as "not there" instead of
  // throwing.
  std::string classesFile() {
    std::error_code ec;
    return fs::exists(registry->filePath(RootKey::ClassesRoot), ec) ? readFile(registry->filePath(RootKey::ClassesRoot))
                                                                    : std::string();
  }

  fs::path dir;
  std::unique_ptr<Registry> registry;
  std::string services;
};

// A default registration is expected to write the CLSID key with its subkeys, the ProgID, the type
// library and interface keys, and a service file whose Exec line adds -Embedding to the program
// path.
TEST_F(ServerRegistration, WritesTheClassProgIdLibraryAndServiceFile) {
  RegisterSoftkeysServer(*registry, "/opt/clavo/bin/Tapdeck", services);
  const std::string clsid = "CLSID\\{8C34E7D4-F40D-11D3-86BB-0040F6348111}";
  EXPECT_EQ(value(clsid), "qnSoftkeys Object");
  EXPECT_EQ(value(clsid + "\\LocalServer32"), "/opt/clavo/bin/Tapdeck");
  EXPECT_EQ(value(clsid + "\\ProgID"), "Clavo.qnSoftkeys");
  EXPECT_EQ(value(clsid + "\\TypeLib"), "{8C34E7D1-F40D-11D3-86BB-0040F6348111}");
  EXPECT_EQ(value(clsid + "\\Version"), "3.0");
  EXPECT_EQ(value("Clavo.qnSoftkeys"), "qnSoftkeys Object");
  EXPECT_EQ(value("Clavo.qnSoftkeys\\Clsid"), "{8C34E7D4-F40D-11D3-86BB-0040F6348111}");
  EXPECT_EQ(value("TypeLib\\{8C34E7D1-F40D-11D3-86BB-0040F6348111}\\3.0"), "Clavo Library");
  EXPECT_EQ(value("Interface\\{8C34E7D2-F40D-11D3-86BB-0040F6348111}"), "IqnSoftkeys");
  EXPECT_EQ(readFile(services + "/Clavo.qnSoftkeys.service"),
            "[D-BUS Service]\nName=Clavo.qnSoftkeys\nExec=/opt/clavo/bin/Tapdeck -Embedding\n");
}

// On a start, the registry entries are written each time, but no service file is created. An
// existing service file is removed only when its Exec line names a program that no longer exists;
// any other file is left byte for byte as it was.
TEST_F(ServerRegistration, AStartWritesNoServiceFileAndRemovesOneNamingAProgramGone) {
  const std::string file = services + "/Clavo.qnSoftkeys.service";
  // Another program that is there, with every character the file escapes.
  const fs::path other = dir / "it's a \\ folder\nwith\ttabs" / "Tapdeck";
  fs::create_directories(other.parent_path());
  writeFileAtomic(other.string(), "");
  struct Case {
    const char* what;
    std::optional<std::string> before;  // the user's service file
    bool kept;
  } cases[] = {
      {"none", std::nullopt, false},
      {"one naming a program gone", ServiceFileText("/gone/Tapdeck"), false},
      {"one naming another program", ServiceFileText(other.string()), true},
      {"one without an Exec line", std::string("[D-BUS Service]\nName=Clavo.qnSoftkeys\n"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case begins with no service folder at all, so no case sees a file left by the one
    // before it.
    fs::remove_all(services);
    if (c.before) {
      fs::create_directories(services);
      writeFileAtomic(file, *c.before);
    }
    RegisterSoftkeysServer(*registry, "/opt/clavo/bin/Tapdeck", services, Registration::OnStart);
    EXPECT_EQ(value("CLSID\\{8C34E7D4-F40D-11D3-86BB-0040F6348111}\\LocalServer32"), "/opt/clavo/bin/Tapdeck");
    EXPECT_EQ(fs::exists(file), c.kept);
    if (c.kept) EXPECT_EQ(readFile(file), *c.before);
  }
}

TEST_F(ServerRegistration, TheProgramIsReadBackFromTheServiceFile) {
  // ServiceFileProgram must give back exactly the path that ServiceFileText wrote, including
  // quotes, backslashes, control characters and spaces; it answers nullopt for a file with no Exec
  // line or with an unclosed quote.
  for (const std::string program : {"/opt/Tapdeck", "/x/it's", "/x/a\\b", "/x/a\nb\tc\rd", "/home/a b/Tapdeck"})
    EXPECT_EQ(ServiceFileProgram(ServiceFileText(program)), program) << program;
  EXPECT_EQ(ServiceFileProgram("[D-BUS Service]\nName=Clavo.qnSoftkeys\n"), std::nullopt);
  EXPECT_EQ(ServiceFileProgram("Exec='/unclosed -Embedding\n"), std::nullopt);
}

// Plain paths stay bare, while paths holding a space or a quote are put in single quotes. An inner
// quote becomes '\'' (close the quote, an escaped quote, reopen), so "/x/it's $HOME" gives
// '/x/it'\''s $HOME'. LocalServer32 stores this quoted form.
TEST_F(ServerRegistration, PathsThatACommandLineWouldSplitAreQuoted) {
  EXPECT_EQ(QuotedProgramPath("/usr/bin/Tapdeck"), "/usr/bin/Tapdeck");
  EXPECT_EQ(QuotedProgramPath("/home/a b/Tapdeck"), "'/home/a b/Tapdeck'");
  EXPECT_EQ(QuotedProgramPath("/x/it's $HOME"), "'/x/it'\\''s $HOME'");
  RegisterSoftkeysServer(*registry, "/home/a b/Tapdeck", services);
  EXPECT_EQ(value("CLSID\\{8C34E7D4-F40D-11D3-86BB-0040F6348111}\\LocalServer32"), "'/home/a b/Tapdeck'");
}

// The Exec value is the shell-quoted path with each backslash doubled and newline, tab and
// carriage return written as \n, \t and \r. For example, "/x/it's" becomes '/x/it'\\''s' and
// "/x/a\b" becomes '/x/a\\b', each followed by " -Embedding".
TEST_F(ServerRegistration, TheServiceFileEscapesWhatItsStringsAndTheShellWouldRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/Tapdeck", "/opt/Tapdeck -Embedding"},
      {"/x/it's", "'/x/it'\\\\''s' -Embedding"},
      {"/x/a\\b", "'/x/a\\\\b' -Embedding"},
      {"/x/a\nb\tc\rd", "'/x/a\\nb\\tc\\rd' -Embedding"},
  };
  for (const auto& [path, exec] : cases) {
    EXPECT_EQ(ServiceExecValue(path), exec) << path;
    // One line per key, whatever the path holds.
    EXPECT_EQ(ServiceFileText(path), "[D-BUS Service]\nName=Clavo.qnSoftkeys\nExec=" + exec + "\n");
  }
}

// Registering and then unregistering must leave the ClassesRoot file byte-identical and must leave
// the services and dbus-1 folders existing exactly when they existed before.
TEST_F(ServerRegistration, UnregisteringLeavesTheRegistryAndFoldersAsTheyWere) {
  // Somebody else's class and service stay.
  RegKey other;
  // An unrelated class key is written first, so the registry file is not empty and that key must
  // survive the unregistering.
  ASSERT_EQ(registry->createKey(RootKey::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}",
                                KEY_ALL_ACCESS, other),
            RegResult::Success);
  ASSERT_EQ(other.setString("", AnsiView("Other")), RegResult::Success);
  // On the first pass neither folder exists. On the second, a foreign service file is placed in
  // the service folder, so that folder must stay after unregistering.
  for (bool withOtherService : {false, true}) {
    SCOPED_TRACE(withOtherService);
    if (withOtherService) {
      fs::create_directories(services);
      writeFileAtomic(services + "/other.service", "[D-BUS Service]\n");
    }
    const std::string before = classesFile();
    const bool servicesExisted = fs::exists(services);
    const bool dataExisted = fs::exists(dir / "data" / "dbus-1");
    RegisterSoftkeysServer(*registry, "/opt/Tapdeck", services);
    UnregisterSoftkeysServer(*registry, services);
    EXPECT_EQ(classesFile(), before);
    EXPECT_EQ(fs::exists(services), servicesExisted);
    EXPECT_EQ(fs::exists(dir / "data" / "dbus-1"), dataExisted);
    EXPECT_FALSE(fs::exists(services + "/Clavo.qnSoftkeys.service"));
  }
  EXPECT_TRUE(fs::exists(services + "/other.service"));
}

// A link in the service file's place, here to a service file naming a
// program that is gone: neither a start's removal of such a file nor an
// unregistering follows or removes it, and the file it leads to stays.
TEST_F(ServerRegistration, ALinkInTheServiceFilesPlaceIsNeitherFollowedNorRemoved) {
  const std::string file = ServiceFilePath(services);
  const std::string aim = (dir / "aim.service").string();
  writeFileAtomic(aim, ServiceFileText("/gone/Tapdeck"));
  fs::create_directories(services);
  // The link leads to a service file naming a program that is gone, so a start that followed the
  // link would see a file to remove.
  fs::create_symlink(aim, file);
  RegisterSoftkeysServer(*registry, "/opt/Tapdeck", services, Registration::OnStart);
  EXPECT_TRUE(fs::is_symlink(file));
  UnregisterSoftkeysServer(*registry, services);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(readFile(aim), ServiceFileText("/gone/Tapdeck"));
}

// Without HOME (a service, a cron job) the service file goes to the
// user's home from the password database, never to the filesystem's root.
TEST(ServiceFolder, WithoutHomeItLiesInThePasswordDatabasesHome) {
  // The effective user's entry in the password database supplies the home folder that the default
  // is expected to use.
  const struct passwd* entry = ::getpwuid(::geteuid());
  ASSERT_TRUE(entry && entry->pw_dir);
  const std::string home = entry->pw_dir;
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  // Both variables are saved and then unset, because either of them, while set, would decide the
  // folder instead of the password database.
  for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    ::unsetenv(name);
  }
  EXPECT_EQ(DefaultServiceDir(), home + "/.local/share/dbus-1/services");
  // Only variables that were set before are restored; ones that were absent stay unset.
  for (const Saved& s : saved)
    if (s.value) ::setenv(s.name, s.value->c_str(), 1);
}

}  // namespace
}  // namespace clavo::runtime::testing
