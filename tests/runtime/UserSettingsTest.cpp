/*
 * Tests that user settings go between a registry file and a settings target without loss or
 * mixing. Each test gets its own folder and Registry, and key() opens or creates the settings key
 * under CurrentUser. The LoadSettings cases check the fixed reading order and where a pass stops.
 * The SaveSettings tests check the write order, the StoreSettings value and the command-line
 * AllowExecute. The SettingsSaver tests pass explicit times to Poll, and forked children check
 * that concurrent or killed writers leave whole, matching values.
 */
#include "clavo/runtime/UserSettings.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "clavo/platform/Stream.h"

#include "FakeSettingsTarget.h"

namespace clavo::runtime {
namespace {

using testing::FakeSettingsTarget;

class UserSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid and the test name keep parallel runs and separate tests out of each other's folders.
    // remove_all clears whatever an earlier run with the same pid left.
    dir_ = std::filesystem::temp_directory_path() /
           ("clavo-settings-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    registry_ = std::make_unique<Registry>(RegistryPaths::inFolder(dir_.string()));
  }
  void TearDown() override {
    // The Registry goes before the folder that holds its files.
    registry_.reset();
    std::filesystem::remove_all(dir_);
  }

  RegKey key() {
    RegKey k;
    // createKey opens the key or makes it. EXPECT is used because gtest's ASSERT macros need a
    // function returning void.
    EXPECT_EQ(registry_->createKey(RootKey::CurrentUser, kSettingsKey, KEY_ALL_ACCESS, k), RegResult::Success);
    return k;
  }
  std::vector<std::string> valueNames() {
    std::vector<std::string> names;
    RegKey k = key();
    std::string name;
    // Indices are read from 0 up to the first result that is not Success, so names come back in
    // stored order; the write-order test relies on this.
    for (uint32_t i = 0; k.enumValue(i, name) == RegResult::Success; ++i) names.push_back(name);
    return names;
  }

  std::filesystem::path dir_;
  std::unique_ptr<Registry> registry_;
};

TEST_F(UserSettingsTest, MissingKeyReadsNothingAndCreatesNothing) {
  FakeSettingsTarget t;
  LoadSettings(*registry_, t);
  EXPECT_TRUE(t.calls.empty());
  RegKey k;
  // FileNotFound on a read-only open shows that loading did not create the key.
  EXPECT_EQ(registry_->openKey(RootKey::CurrentUser, kSettingsKey, KEY_READ, k), RegResult::FileNotFound);
}

// name becomes the test's suffix, values are stored in the order listed, and expected is the
// target's call log.
struct LoadCase {
  const char* name;
  std::vector<std::pair<std::string, RegValue>> values;
  std::vector<std::string> expected;
};

class UserSettingsLoad : public UserSettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(UserSettingsLoad, AppliesInOrderAndStopsAtTheFirstFailure) {
  RegKey k = key();
  for (const auto& [name, value] : GetParam().values) ASSERT_EQ(k.setValue(name, value), RegResult::Success);
  FakeSettingsTarget t;
  LoadSettings(*registry_, t);
  EXPECT_EQ(t.calls, GetParam().expected);
}

// For example, "order" stores SoundOn 7 and gets "SoundOn 1"; "position7" stores 0x107 and gets
// "Position 7"; "menuOnBinary" stops at the 4-byte binary MenuOn, so Wait 5 is never applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserSettingsLoad,
    ::testing::Values(
        // Values are read in the fixed order, whatever order they were stored in.
        LoadCase{"order",
                 {{"SysTrayRClick", RegValue::dword(2)}, {"Wait", RegValue::dword(40)}, {"Alpha", RegValue::dword(200)},
                  {"MenuOn", RegValue::dword(0)}, {"SoundOn", RegValue::dword(7)}},
                 {"Blend 200", "MenuOn 0", "SoundOn 1", "Wait 40", "SysTrayRClick 2"}},
        // A Position of 7 is applied as it is (and so written back as 7).
        LoadCase{"position7", {{"Position", RegValue::dword(0x107)}}, {"Position 7"}},
        LoadCase{"positionBinary", {{"Position", RegValue::binary("\x02\x09")}, {"MoveMode", RegValue::binary("\x01")}},
                 {"Position 2", "MoveMode 1"}},
        // Other types of Position are skipped; reading goes on.
        LoadCase{"positionString", {{"Position", RegValue::string(AnsiView("3"))}, {"Wait", RegValue::dword(5)}}, {"Wait 5"}},
        // An integer of the wrong type ends the pass; earlier values stay.
        LoadCase{"alphaString", {{"Alpha", RegValue::string(AnsiView("100"))}, {"MenuOn", RegValue::dword(0)}}, {}},
        LoadCase{"menuOnBinary",
                 {{"Alpha", RegValue::dword(9)}, {"AllowExecute", RegValue::dword(1)},
                  {"MenuOn", RegValue::binary(std::string_view("\x01\x00\x00\x00", 4))}, {"Wait", RegValue::dword(5)}},
                 {"Blend 9", "AllowExecute 1"}},
        // Left and Top apply only to a free position and disarm the drag.
        LoadCase{"leftTopFree",
                 {{"Position", RegValue::dword(0)}, {"Left", RegValue::dword(uint32_t(-20))}, {"Top", RegValue::dword(30)}},
                 {"Position 0", "Left -20", "DragArmed 0", "Top 30", "DragArmed 0"}},
        LoadCase{"leftTopFixed",
                 {{"Position", RegValue::dword(5)}, {"Left", RegValue::dword(10)}, {"Top", RegValue::dword(30)}},
                 {"Position 5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Values the test leaves unset come from the fake's defaults, which is where TranslateNumPad 1 and
// SysTrayRClick 1 come from. Left -5 is stored as its 32-bit two's complement.
TEST_F(UserSettingsTest, WritesEveryValueInItsOrder) {
  FakeSettingsTarget t;
  t.values.Blend = 200;
  t.values.Position = 7;
  t.values.Left = -5;
  t.values.Wait = 30;
  SaveSettings(*registry_, t);
  EXPECT_EQ(valueNames(), (std::vector<std::string>{"Alpha", "AllowExecute", "MenuOn", "MoveMode", "Position", "Left",
                                                    "Top", "SoundOn", "TranslateNumPad", "Wait", "SysTrayLClick",
                                                    "SysTrayDClick", "SysTrayRClick"}));
  RegKey k = key();
  EXPECT_EQ(k.readDword("Alpha"), 200u);
  EXPECT_EQ(k.readDword("Position"), 7u);
  EXPECT_EQ(k.readDword("Left"), uint32_t(-5));
  EXPECT_EQ(k.readDword("TranslateNumPad"), 1u);
  EXPECT_EQ(k.readDword("SysTrayRClick"), 1u);

  // What was written reads back the same.
  FakeSettingsTarget back;
  // Position starts at 0, so reading 7 back shows that the stored value was applied.
  back.values.Position = 0;
  LoadSettings(*registry_, back);
  EXPECT_EQ(back.values.Blend, 200);
  EXPECT_EQ(back.values.Position, 7);
  EXPECT_EQ(back.values.Wait, 30u);
}

TEST_F(UserSettingsTest, AllowExecuteFromTheCommandLineIsNotStored) {
  FakeSettingsTarget t;
  t.SetAllowExecuteForThisRun(true);
  SaveSettings(*registry_, t);
  // Saving stores 0 even though this run allows execution.
  EXPECT_EQ(key().readDword("AllowExecute"), 0u);
}

TEST_F(UserSettingsTest, StoreSettingsZeroKeepsTheStoredValues) {
  struct Case {
    RegValue store;
    bool written;
  };
  // Only a non-zero dword lets the save write. A dword 0 and the string "1" keep Alpha at 17 and
  // add no Wait.
  for (const Case& c : {Case{RegValue::dword(0), false}, Case{RegValue::dword(2), true},
                        Case{RegValue::string(AnsiView("1")), false}}) {
    RegKey k = key();
    ASSERT_EQ(k.setValue("StoreSettings", c.store), RegResult::Success);
    ASSERT_EQ(k.setDword("Alpha", 17), RegResult::Success);
    FakeSettingsTarget t;
    t.values.Blend = 99;
    SaveSettings(*registry_, t);
    EXPECT_EQ(k.readDword("Alpha"), c.written ? 99u : 17u) << c.store.type;
    EXPECT_EQ(k.readDword("Wait").has_value(), c.written);
    // StoreSettings itself is never written.
    RegValue v;
    ASSERT_EQ(k.queryValue("StoreSettings", v), RegResult::Success);
    EXPECT_EQ(v, c.store);
    // Deleting the key lets each case start with no stored values.
    ASSERT_EQ(registry_->deleteKey(RootKey::CurrentUser, kSettingsKey), RegResult::Success);
  }
}

TEST_F(UserSettingsTest, ASaverWritesAChangeOnceItHasKeptStill) {
  using std::chrono::milliseconds;
  FakeSettingsTarget t;
  // There is no reporter, and a change must stay unchanged for 1000 ms before it is written.
  SettingsSaver saver(*registry_, nullptr, milliseconds(1000));
  saver.Start(t);
  struct Step {
    int at;
    int blend;  // the value the target holds before the poll
    std::optional<uint32_t> stored;
  } steps[] = {
      {0, 255, std::nullopt},   // nothing changed since the start
      {100, 100, std::nullopt}, // a change is seen
      {900, 100, std::nullopt},
      {1050, 120, std::nullopt},  // changed again: the wait starts over
      {2000, 120, std::nullopt},
      {2050, 120, 120u},  // still for a whole second
  };
  // Traced: Blend changes at 100 and again at 1050. At 2000 it has been still for only 950 ms, so
  // nothing is written; at 2050 a full 1000 ms has passed and 120 is stored.
  for (const Step& s : steps) {
    t.values.Blend = s.blend;
    saver.Poll(t, milliseconds(s.at));
    RegKey k;
    // Before the first write the key may not exist, so that case counts as nothing stored.
    const bool exists = registry_->openKey(RootKey::CurrentUser, kSettingsKey, KEY_READ, k) == RegResult::Success;
    EXPECT_EQ(exists ? k.readDword("Alpha") : std::nullopt, s.stored) << "at " << s.at;
  }
  // Values written are not written again: another program's value stays.
  ASSERT_EQ(key().setDword("Alpha", 7), RegResult::Success);
  // The target has not changed since the last write, so the Alpha of 7 set outside the saver
  // stays.
  saver.Poll(t, milliseconds(9000));
  EXPECT_EQ(key().readDword("Alpha"), 7u);
  // The end writes whatever the values.
  saver.Save(t);
  EXPECT_EQ(key().readDword("Alpha"), 120u);
}

TEST_F(UserSettingsTest, AFailedWriteIsReportedOnceForEachChangeAndAtTheEnd) {
  using std::chrono::milliseconds;
  // A folder where the file should be: the file cannot be replaced.
  std::filesystem::create_directories(registry_->filePath(RootKey::CurrentUser) + "/x");
  // The registry's own reporter is silenced, so only the saver's reports are counted.
  registry_->setReporter([](const std::string&) {});
  std::vector<std::string> reports;
  FakeSettingsTarget t;
  SettingsSaver saver(*registry_, [&](const std::string& m) { reports.push_back(m); }, milliseconds(10));
  saver.Start(t);
  t.values.Wait = 3;
  // With a 10 ms wait, the change to Wait fails to be written, and the later polls do not report
  // it again.
  for (int at : {0, 20, 40, 60}) saver.Poll(t, milliseconds(at));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "cannot write the settings to " + registry_->filePath(RootKey::CurrentUser));
  saver.Save(t);
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_NE(SaveSettings(*registry_, t), RegResult::Success);
}

// A settings pass in a child process whose values all equal `n`.
void savePass(const std::filesystem::path& dir, int n) {
  // All four values are set to n, so a file mixed from two passes would show different values.
  Registry registry(RegistryPaths::inFolder(dir.string()));
  registry.setReporter([](const std::string&) {});
  FakeSettingsTarget t;
  t.values.Blend = n;
  t.values.Left = n;
  t.values.Top = n;
  t.values.Wait = uint32_t(n);
  SaveSettings(registry, t);
}

TEST_F(UserSettingsTest, ProgramsEndingTogetherNeverMixTheirValues) {
  for (int round = 0; round < 8; ++round) {
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int writer = 1; writer <= 2; ++writer) {
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      // The child closes its copy of the write end; otherwise the pipe could never reach end of
      // file.
      if (pid == 0) {
        ::close(go[1]);
        char c;
        (void)!::read(go[0], &c, 1);  // both start when the pipe closes
        savePass(dir_, writer * 10 + round);
        ::_exit(0);
      }
      children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    RegKey k = key();
    const auto left = k.readDword("Left");
    ASSERT_TRUE(left.has_value());
    // Left must be one writer's whole value, for example 13 or 23 in round 3, and every other
    // value must equal it.
    EXPECT_TRUE(*left == uint32_t(10 + round) || *left == uint32_t(20 + round)) << *left;
    for (const char* name : {"Alpha", "Top", "Wait"}) EXPECT_EQ(k.readDword(name), left) << name << " round " << round;
  }
}

TEST_F(UserSettingsTest, AWriterKilledDuringItsSaveLeavesWholeValuesAndNoTemporaryFile) {
  for (int round = 0; round < 5; ++round) {
    int passes[2];
    ASSERT_EQ(::pipe(passes), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(passes[0]);
      // The child saves without end and sends one byte after each finished pass.
      for (int n = 1;; ++n) {
        savePass(dir_, n);
        (void)!::write(passes[1], "x", 1);
      }
    }
    ::close(passes[1]);
    char buf[3];
    size_t seen = 0;
    // read may return fewer bytes than asked, so the loop runs until three passes have been
    // reported.
    while (seen < sizeof buf) {
      const ssize_t n = ::read(passes[0], buf, sizeof buf - seen);
      ASSERT_GT(n, 0);
      seen += size_t(n);
    }
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
    ::close(passes[0]);

    RegKey k = key();
    const auto left = k.readDword("Left");
    ASSERT_TRUE(left.has_value());
    // Whatever pass the kill interrupted, the values must all come from one finished pass.
    for (const char* name : {"Alpha", "Top", "Wait"}) EXPECT_EQ(k.readDword(name), left) << name;
    // The dead writer's temporary file, if the kill left one (or as it
    // would have been named), goes with the next save.
    writeFileAtomic((dir_ / (".user.reg.clavo-tmp" + std::to_string(pid) + ".abcdefgh")).string(), "half");
    // A temporary file named after the killed child's pid has been placed in the folder; the next
    // save must remove it, which the loop below checks.
    savePass(dir_, 1000);
    for (auto& e : std::filesystem::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().find("clavo-tmp"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace clavo::runtime
