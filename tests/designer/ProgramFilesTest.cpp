// PadForge with files that are no files (a FIFO, a link to /dev/zero, a
// folder, a link to itself, a sparse file of 4 GiB) under the name of each
// file it reads: at start and exit (its defaults and options, the debug
// log, the registry) and on demand (a keyboard, the keypool, a sound, a
// picture). Each read ends at once in a message naming the file, takes no
// memory to speak of, and the designer goes on: it starts, works and exits
// writing its other files.
#include <QApplication>
#include <filesystem>
#include <functional>

#include "DesignerFixtures.h"
#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "MainWindowDriver.h"
#include "NonRegularFiles.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/editors/SoundEditor.h"
#include "clavo/designlib/qt/QtDialogs.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"

namespace clavo::designer::testing {
namespace {

namespace fs = std::filesystem;
using clavo::testing::NonRegularFile;
// The faults these catch wait for ever (a FIFO's rescue then finds its
// reader waiting), read a device or gigabytes (the bytes read and the
// memory show it).
constexpr long kReadMemory = 100L << 20;

class DesignerNonRegularFiles : public MainWindowFixture {
 protected:
  DesignerNonRegularFiles() {
    registry_->setReporter([this](const std::string& m) { reports_.push_back(m); });
  }

  std::string def() const { return DesignerFilePath(setup_.programPath, ".def"); }
  std::string opt() const { return DesignerFilePath(setup_.programPath, ".opt"); }
  std::string debugLog() const { return DesignerFolderFile(setup_.programPath, "Debug.txt"); }
  std::string userReg() const { return RegistryPaths::inFolder(dir_.string()).currentUser; }

  // The message of a refusal of `path` as `nonRegular` is, after `context`.
  static ::testing::AssertionResult refuses(const std::string& message, const std::string& context,
                                            const std::string& path, NonRegularFile nonRegular) {
    const std::string expected =
        context + "Cannot open file \"" + path + "\". " + clavo::testing::infoOf(nonRegular).reason;
    if (message.rfind(expected, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << message << "\" does not start with \"" << expected << "\"";
  }

  // Runs `step` and checks that it read little and took little memory.
  template <class Step>
  void measured(const Step& step) {
    clavo::testing::PeakMemory memory;
    clavo::testing::BytesRead bytes;
    step();
    EXPECT_LT(bytes.growth(), clavo::testing::kReadNothingToSpeakOf);
    EXPECT_LT(memory.growth(), kReadMemory);
    std::printf("read %ld KiB, peak grew %ld KiB\n", bytes.growth() >> 10, memory.growth() >> 10);
  }

  std::vector<std::string> reports_;
};

TEST_F(DesignerNonRegularFiles, ItStartsAndExitsWithEachOfItsFilesAsSuchAFile) {
  struct File {
    const char* name;
    std::string path;
    // Its error is shown in a box after "Error reading <file>:" (else as
    // it is, in a box or from the registry).
    bool named;
  };
  const File files[] = {
      {"defaults", def(), true},
      {"options", opt(), true},
      {"debug log", debugLog(), false},
      {"user settings", userReg(), false},
  };
  for (NonRegularFile nonRegular : clavo::testing::kNonRegularFiles) {
    for (const File& f : files) {
      SCOPED_TRACE(std::string(f.name) + " as " + clavo::testing::infoOf(nonRegular).what);
      for (const std::string& p : {def(), opt(), debugLog(), userReg()}) fs::remove_all(p);
      const std::string& path = f.path;
      clavo::testing::makeNonRegularFile(nonRegular, path);
      const fs::file_type type = fs::symlink_status(path).type();
      clavo::testing::FifoRescue rescue(path);
      ui_.messages.clear();
      reports_.clear();
      measured([&] {
        openMainWindow();
        settleEvents();
      });
      EXPECT_FALSE(rescue.rescued()) << "it waited for a writer of the FIFO";
      // It works: a new keyboard with a key.
      triggerAction(*main_, ActionId::FileNew);
      ASSERT_NE(main_->Windows().GetActiveKeyboard(), nullptr);
      main_->Files().DebugLines().push_back("a line"_ansi);
      ui_.boxAnswers.assign(5, BoxAnswer::No);
      EXPECT_TRUE(main_->close());
      main_.reset();
      settleEvents();

      // One message names the file: in a box, or from the registry.
      const std::vector<std::string>& said = path == userReg() ? reports_ : ui_.messages;
      ASSERT_FALSE(said.empty());
      EXPECT_TRUE(refuses(said[0], f.named ? "Error reading " + path + ":\r\n" : "", path, nonRegular));
      EXPECT_EQ(fs::symlink_status(path).type(), type);
      // The other files were written at exit.
      for (const std::string& other : {def(), opt(), debugLog()})
        if (other != path) EXPECT_TRUE(fs::is_regular_file(other)) << other;
    }
  }
}

TEST_F(DesignerNonRegularFiles, FilesItOpensOnDemandAreRefusedWithAMessage) {
  openMainWindow();
  const std::string path = (dir_ / "chosen").string();
  struct Reader {
    const char* name;
    std::function<std::string()> read;  // the message shown
    const char* context;
  };
  const Reader readers[] = {
      {"keyboard",
       [&] {
         EXPECT_EQ(main_->Documents().OpenKeyboardFile(path), nullptr);
         settleEvents();
         return ui_.messages.empty() ? std::string() : ui_.messages.back();
       },
       "Error opening keyboard file:\r\n"},
      {"keypool",
       [&] {
         main_->Files().Options().SetKeypoolFile(utf8ToAnsi(path));
         main_->Keypool().Load();
         return ui_.messages.empty() ? std::string() : ui_.messages.back();
       },
       "Error opening keypool file:\r\n"},
      {"sound",
       [&] {
         SoundEditor editor;
         editor.Load(path, ui_);
         EXPECT_TRUE(editor.Sound().Data().empty());
         return ui_.messages.empty() ? std::string() : ui_.messages.back();
       },
       ""},
      {"picture",
       [&] {
         designlib::qt::PictureEditDialog dialog;
         std::string error;
         EXPECT_FALSE(dialog.loadFile(QString::fromStdString(path), &error));
         return error;
       },
       ""},
  };
  for (NonRegularFile nonRegular : clavo::testing::kNonRegularFiles) {
    clavo::testing::makeNonRegularFile(nonRegular, path);
    clavo::testing::FifoRescue rescue(path);
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(r.name) + " as " + clavo::testing::infoOf(nonRegular).what);
      ui_.messages.clear();
      std::string message;
      measured([&] { message = r.read(); });
      EXPECT_FALSE(rescue.rescued()) << "it waited for a writer of the FIFO";
      EXPECT_TRUE(refuses(message, r.context, path, nonRegular));
      EXPECT_EQ(main_->Windows().GetActiveKeyboard(), nullptr);
    }
  }
}

}  // namespace
}  // namespace clavo::designer::testing
