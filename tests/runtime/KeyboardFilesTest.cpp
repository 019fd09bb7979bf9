/*
 * Tests that keyboard files load through the runtime's file port, and that automation registration
 * starts in the right order. A binary file is an int32 header, then a length-prefixed defaults
 * block, then a length-prefixed keyboard block. Each fixture saves a 77 x 33 keyboard as that
 * keyboard block, writes files into a temporary folder for the process and loads them back. A
 * build-ahead handed over with TakeBuildAhead serves only the next load of its own name. The
 * automation tests record the server calls that StartAutomation and AutomationStart make.
 */
#include "clavo/runtime/KeyboardFilesPort.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/AutomationServer.h"

namespace clavo::runtime {
namespace {

// Encodes v as four little-endian bytes, low byte first, matching the integer fields the loader
// reads; int32(-1) gives four 0xFF bytes.
std::string int32(int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
  return s;
}

class KeyboardFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps parallel test processes from sharing files; TearDown
    // removes the folder.
    dir_ = std::filesystem::temp_directory_path() / ("clavo-kbfiles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    model::TqnKBKeyboard source(nullptr);
    source.SetBounds(0, 0, 77, 33);
    // The saved block is spliced after hand-built headers, so its size must be taken from the
    // string rather than assumed.
    block_ = files_.SaveToBinaryString(source);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    writeFileAtomic(path, bytes);
    return path;
  }

  std::filesystem::path dir_;
  ModelKeyboardFiles files_;
  std::string block_;
};

TEST_F(KeyboardFilesTest, ReadsTheKeyboardBlockAfterTheDefaults) {
  model::TqnKBKeyboard kb(nullptr);
  // Header 286, defaults of length 3 ("def"), then the block's length and the block; the bounds
  // prove the loader skipped the defaults exactly.
  files_.LoadKeyboardFile(kb, write("k.clavo", int32(286) + int32(3) + "def" + int32(int32_t(block_.size())) + block_));
  EXPECT_EQ(kb.Width(), 77);
  EXPECT_EQ(kb.Height(), 33);
  // A missing file loads nothing.
  EXPECT_NO_THROW(files_.LoadKeyboardFile(kb, (dir_ / "missing.clavo").string()));
}

TEST_F(KeyboardFilesTest, DamagedHeadersAreRefused) {
  const int32_t n = int32_t(block_.size());
  // In order: a two-byte file too short for a header, header 285, negative defaults length, a
  // defaults length far past the end, block length one past the bytes, negative block length, and
  // a file ending after two fields; each must throw with a message.
  for (const std::string& bytes :
       {std::string("\x1e\x01"), int32(285) + int32(0) + int32(n) + block_, int32(286) + int32(-1) + int32(n) + block_,
        int32(286) + int32(0x7FFFFFFF) + int32(n) + block_, int32(286) + int32(0) + int32(n + 1) + block_,
        int32(286) + int32(0) + int32(-8) + block_, int32(286) + int32(0)}) {
    model::TqnKBKeyboard kb(nullptr);
    try {
      files_.LoadKeyboardFile(kb, write("bad.clavo", bytes));
      ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
    } catch (const Exception& e) {
      EXPECT_FALSE(e.message().empty());
    }
  }
}

// A file read ahead serves the first load of its name only: another name is
// read from disk, and a later load of the same name sees the file as it is
// then, not the copy read at start.
TEST_F(KeyboardFilesTest, AFileReadAheadServesOneLoadOfItsName) {
  const std::string first = write("first.kbt", files_.SaveToTextString(*[&] {
    auto kb = std::make_unique<model::TqnKBKeyboard>(nullptr);
    kb->SetBounds(0, 0, 11, 22);
    return kb;
  }()));
  const std::string other = write("other.clavo", int32(286) + int32(0) + int32(int32_t(block_.size())) + block_);
  // The build-ahead is for first, so loading other must ignore it and read from disk.
  files_.TakeBuildAhead(std::make_unique<KeyboardBuildAhead>(first));
  model::TqnKBKeyboard kb(nullptr);
  files_.LoadKeyboardFile(kb, other);
  EXPECT_EQ(kb.Width(), 77);

  files_.TakeBuildAhead(std::make_unique<KeyboardBuildAhead>(first));
  files_.LoadKeyboardFile(kb, first);
  EXPECT_EQ(kb.Width(), 11);
  EXPECT_EQ(kb.Height(), 22);
  write("first.kbt", files_.SaveToTextString(*[&] {
    auto changed = std::make_unique<model::TqnKBKeyboard>(nullptr);
    changed->SetBounds(0, 0, 44, 55);
    return changed;
  }()));
  // The build-ahead was used by the previous load, so this load reads the rewritten 44 x 55 file.
  files_.LoadKeyboardFile(kb, first);
  EXPECT_EQ(kb.Width(), 44);
}

class RecordingAutomation : public AutomationServer {
 public:
  // The "!" marks a strict registration so the cases can tell the two kinds apart.
  void registerServer(bool strict) override { calls.push_back(strict ? "register!" : "register"); }
  void unregisterServer() override { calls.push_back("unregister"); }
  void registerClassObject() override { calls.push_back("classObject"); }
  std::vector<std::string> calls;
};

// The registration and the class object wait until the window shows; a
// program that ends before then still registers, once.
TEST(AutomationStart, RegistersAtEveryStartButAnUnregisteringOne) {
  struct Case {
    AutomationSwitches switches;
    bool keepsRunning;
    bool offered;  // the window showed before the program ended
    std::vector<std::string> calls;
  };
  for (const Case& c : {Case{{}, true, true, {"register", "classObject"}},
                        Case{{false, false, true}, true, true, {"register", "classObject"}},
                        Case{{}, true, false, {"register"}},
                        Case{{true, false, false}, false, false, {"register!"}},
                        Case{{false, true, false}, false, false, {"unregister"}}}) {
    RecordingAutomation server;
    EXPECT_EQ(StartAutomation(server, c.switches), c.keepsRunning);
    if (c.keepsRunning) {
      // Constructing the starter makes no calls; registration waits for offer or for its end of
      // scope.
      AutomationStart start(server);
      EXPECT_TRUE(server.calls.empty());
      if (c.offered) {
        start.offer();
        // A second offer adds nothing, so each case records one register and one classObject at
        // most.
        start.offer();
      }
      EXPECT_EQ(start.offered(), c.offered);
    }
    EXPECT_EQ(server.calls, c.calls);
  }
}

// A registration that cannot be written leaves an ordinary start running
// and its class object offered, and says why, also when the program ends
// before its window shows.
TEST(AutomationStart, AFailedRegistrationStillOffersTheClassObject) {
  struct Failing : RecordingAutomation {
    void registerServer(bool strict) override {
      RecordingAutomation::registerServer(strict);
      throw Exception("read-only");
    }
  };
  for (const bool shows : {true, false}) {
    Failing server;
    ASSERT_TRUE(StartAutomation(server, {}));
    ::testing::internal::CaptureStderr();
    {
      AutomationStart start(server);
      if (shows) start.offer();
    }
    // The thrown message reaches stderr with the program's prefix, whether or not the window
    // showed.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tapdeck: read-only\n");
    EXPECT_EQ(server.calls, shows ? (std::vector<std::string>{"register", "classObject"})
                                  : (std::vector<std::string>{"register"}));
  }
}

}  // namespace
}  // namespace clavo::runtime
