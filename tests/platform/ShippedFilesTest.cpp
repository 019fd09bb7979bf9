// A program finds the files that come with it beside itself (the build
// folder) or in the installed layout's folders, and says which it runs from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "clavo/platform/ShippedFiles.h"

using namespace clavo;
namespace fs = std::filesystem;

namespace {

class ShippedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs and tests from sharing a folder. Anything left
    // there by an earlier run is removed before the test starts.
    root_ = fs::temp_directory_path() /
            ("clavo-shipped-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Creates the file (or, ending in '/', the folder) under the root.
  void make(const std::string& relative) {
    const fs::path p = root_ / relative;
    // A trailing slash, as in "p/bin/", asks for a bare folder. Any other name gets a one-byte
    // file, with its parent folders created first.
    if (relative.back() == '/') {
      fs::create_directories(p);
      return;
    }
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  // Normalised so that expected paths compare equal to normalised results, whatever way they were
  // spelled.
  std::string at(const std::string& relative) const { return (root_ / relative).lexically_normal().string(); }

  fs::path root_;
};

TEST_F(ShippedFilesTest, BesideTheProgramFirstThenTheInstalledFolderOfItsKind) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string program;
    std::string name;
    ShippedKind kind;
    std::optional<std::string> found;  // relative to the root
  };
  // The program's own folder is searched before the installed folder. Data is then looked for
  // under p/share/clavo beside p/bin, and a library under p/lib. A library sitting in the data
  // folder is not found, and neither place holding the name gives nullopt.
  const Case cases[] = {
      {"build folder", {"build/designer/PadForge.opt"}, "build/designer/PadForge", "PadForge.opt", ShippedKind::Data,
       "build/designer/PadForge.opt"},
      {"installed data", {"p/bin/", "p/share/clavo/PadForge.opt"}, "p/bin/PadForge", "PadForge.opt",
       ShippedKind::Data, "p/share/clavo/PadForge.opt"},
      {"installed folder", {"p/share/clavo/guide/"}, "p/bin/PadForge", "guide", ShippedKind::Data,
       "p/share/clavo/guide"},
      {"beside wins", {"p/bin/PadForge.opt", "p/share/clavo/PadForge.opt"}, "p/bin/PadForge", "PadForge.opt",
       ShippedKind::Data, "p/bin/PadForge.opt"},
      {"installed library", {"p/lib/libqnClavoDLL.so"}, "p/bin/clavo-logon", "libqnClavoDLL.so",
       ShippedKind::Library, "p/lib/libqnClavoDLL.so"},
      {"a library is not data", {"p/share/clavo/libqnClavoDLL.so"}, "p/bin/clavo-logon", "libqnClavoDLL.so",
       ShippedKind::Library, std::nullopt},
      {"nowhere", {"p/bin/", "p/share/clavo/"}, "p/bin/PadForge", "PadForge.def", ShippedKind::Data, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the root for each case keeps one case's files from satisfying the next.
    fs::remove_all(root_);
    for (const std::string& f : c.files) make(f);
    const std::optional<std::string> found = FindShippedFile(at(c.program), c.name, c.kind);
    ASSERT_EQ(found.has_value(), c.found.has_value());
    // Both sides are normalised, so two spellings of the same place compare equal.
    if (found) EXPECT_EQ(fs::path(*found).lexically_normal().string(), at(*c.found));
  }
}

TEST_F(ShippedFilesTest, RunsInstalledOnlyWhenTheDataFolderIsThere) {
  make("build/designer/PadForge.opt");
  make("p/bin/");
  // Neither a build folder nor a bare p/bin counts as installed; the program counts as installed
  // only once p/share/clavo exists, and that folder is then its data folder.
  EXPECT_FALSE(RunsInstalled(at("build/designer/PadForge")));
  EXPECT_FALSE(RunsInstalled(at("p/bin/PadForge")));
  make("p/share/clavo/");
  EXPECT_TRUE(RunsInstalled(at("p/bin/PadForge")));
  EXPECT_EQ(InstalledFolder(at("p/bin/PadForge"), ShippedKind::Data), at("p/share/clavo"));
}

TEST(ShippedFiles, TheRunningProgramIsThisTest) {
  const std::string self = RunningProgramPath();
  // This passes only when the test binary is named platform_core_tests, since RunningProgramPath
  // gives this process's own path.
  EXPECT_EQ(fs::path(self).filename(), "platform_core_tests");
  EXPECT_TRUE(fs::exists(self));
}

}  // namespace
