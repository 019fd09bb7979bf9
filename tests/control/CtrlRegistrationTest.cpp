// The control's registration: the keys of its two ProgIDs, its class and
// type library, and unregistering leaving the store as it was except for
// the CLSID key itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "clavo/control/CtrlRegistration.h"
#include "clavo/control/CtrlTable.h"

namespace clavo::control {
namespace {

// Each test gets a registry backed by files in its own temporary folder, so no test sees keys
// written by another.
class CtrlRegistration : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps runs in different processes apart, and removing the
    // folder first drops anything an earlier run left behind.
    dir = std::filesystem::temp_directory_path() / ("clavo-ctrl-reg-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    registry = std::make_unique<Registry>(RegistryPaths::inFolder(dir.string()));
  }
  void TearDown() override {
    // The registry goes before the folder it reads from is removed.
    registry.reset();
    std::filesystem::remove_all(dir);
  }
  // Reads a value under ClassesRoot, where an empty name reads the key's default value. It gives
  // nullopt when either the key or the value is missing, so a test can tell an absent value from
  // an empty one.
  std::optional<std::string> value(const std::string& key, const std::string& name = "") {
    RegKey k;
    if (registry->openKey(RootKey::ClassesRoot, key, KEY_READ, k) != RegResult::Success) return std::nullopt;
    std::optional<AnsiString> text = k.readString(name);
    if (!text) return std::nullopt;
    return std::move(*text).bytes();
  }
  bool exists(const std::string& key) {
    RegKey k;
    return registry->openKey(RootKey::ClassesRoot, key, KEY_READ, k) == RegResult::Success;
  }
  // The whole text of the file backing ClassesRoot. It is compared byte for byte to show that
  // unregistering restores the store exactly.
  std::string classesFile() {
    std::ifstream in(dir / "classes.reg");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::filesystem::path dir;
  std::unique_ptr<Registry> registry;
};

TEST_F(CtrlRegistration, WritesTheClassKeysAndRemovesThemAgain) {
  // Another class that must survive.
  RegKey other;
  registry->createKey(RootKey::ClassesRoot, "CLSID\\{00000000-1111-2222-3333-444444444444}", KEY_ALL_ACCESS, other);
  other.setString("", AnsiView("Other"));
  // The snapshot is taken with the other class in place, so the final comparison also requires
  // that class's key and value to be untouched.
  const std::string before = classesFile();

  ASSERT_EQ(RegisterCtrl(*registry, "/opt/clavo/libClavo.so"), com::S_OK);
  const std::string cls = "CLSID\\{9E13C2B4-1780-4C50-ADB7-251577956E32}";
  EXPECT_EQ(value("Clavo.qnSoftkeysCtrl.1"), "qnSoftkeysCtrl Class");
  EXPECT_EQ(value("Clavo.qnSoftkeysCtrl.1\\CLSID"), "{9E13C2B4-1780-4C50-ADB7-251577956E32}");
  EXPECT_TRUE(exists("Clavo.qnSoftkeysCtrl.1\\Insertable"));
  EXPECT_EQ(value("Clavo.qnSoftkeysCtrl\\CurVer"), "Clavo.qnSoftkeysCtrl.1");
  EXPECT_EQ(value(cls), "qnSoftkeysCtrl Class");
  EXPECT_EQ(value(cls + "\\ProgID"), "Clavo.qnSoftkeysCtrl.1");
  EXPECT_EQ(value(cls + "\\VersionIndependentProgID"), "Clavo.qnSoftkeysCtrl");
  EXPECT_EQ(value(cls + "\\InprocServer32"), "/opt/clavo/libClavo.so");
  EXPECT_EQ(value(cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(value(cls + "\\ToolboxBitmap32"), "/opt/clavo/libClavo.so, 101");
  EXPECT_EQ(value(cls + "\\MiscStatus"), "0");
  EXPECT_EQ(value(cls + "\\MiscStatus\\1"), "132497");
  EXPECT_EQ(value(cls + "\\TypeLib"), "{8B495663-F300-4854-A6B0-0CFEBFB70F76}");
  EXPECT_EQ(value(cls + "\\Version"), "1.0");
  // These keys carry no value, so only their presence is checked; the streamed suffix names the
  // one that fails.
  for (const char* empty : {"\\Programmable", "\\Control", "\\Insertable"}) EXPECT_TRUE(exists(cls + empty)) << empty;
  EXPECT_EQ(value("TypeLib\\{8B495663-F300-4854-A6B0-0CFEBFB70F76}\\1.0"), "Quillon Keyboard Control");
  EXPECT_EQ(RegisteredProgId(*registry), "Clavo.qnSoftkeysCtrl.1");

  // Registering again replaces the class key whole.
  RegKey stale;
  registry->createKey(RootKey::ClassesRoot, cls + "\\Stale", KEY_ALL_ACCESS, stale);
  ASSERT_EQ(RegisterCtrl(*registry, "/opt/clavo/libClavo.so"), com::S_OK);
  EXPECT_FALSE(exists(cls + "\\Stale"));

  // After two registrations, unregistering must give back exactly the snapshot file, so it has to
  // remove everything either call wrote.
  ASSERT_EQ(UnregisterCtrl(*registry), com::S_OK);
  EXPECT_EQ(classesFile(), before);
  EXPECT_EQ(RegisteredProgId(*registry), "");
}

// With no other class under CLSID, unregistering still leaves the CLSID key itself, while no
// TypeLib, Interface or version-independent ProgID key remains.
TEST_F(CtrlRegistration, TheClsidKeyStaysWhenItWasTheLastOne) {
  ASSERT_EQ(RegisterCtrl(*registry, "/opt/clavo/libClavo.so"), com::S_OK);
  ASSERT_EQ(UnregisterCtrl(*registry), com::S_OK);
  EXPECT_TRUE(exists("CLSID"));
  EXPECT_FALSE(exists("TypeLib"));
  EXPECT_FALSE(exists("Interface"));
  EXPECT_FALSE(exists("Clavo.qnSoftkeysCtrl"));
}

}  // namespace
}  // namespace clavo::control
