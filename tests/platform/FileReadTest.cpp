// The one reader of files: what is no regular file or too large is refused
// at once with the file's name, without waiting on a FIFO or reading a
// device; a name with nothing behind it is no file; a regular file is read
// whole. And the registry, which reads and writes its files through it.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>

#include "NonRegularFiles.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Registry.h"
#include "clavo/platform/Stream.h"

namespace clavo {
namespace {

namespace fs = std::filesystem;
using testing::NonRegularFile;

// Less than one read of a reader's buffer: what the checks themselves read
// from /proc is a few KiB; a reader that reads a device or a sparse file
// reads more.
constexpr long kNothingRead = 64 << 10;

class FileRead : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("clavo-fileread-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The error reading `path` as `kind` raises; empty when there is none.
  static std::string errorOf(const std::string& path, FileKind kind) {
    try {
      readFileIfExists(path, kind);
    } catch (const EStreamError& e) {
      return e.message();
    }
    return {};
  }

  fs::path dir_;
};

TEST_F(FileRead, WhatIsNoRegularFileIsRefusedAtOnceWithItsName) {
  const FileKind kinds[] = {FileKind::Keyboard, FileKind::Registry, FileKind::Designer, FileKind::Sound,
                            FileKind::Picture, FileKind::Other};
  for (NonRegularFile nonRegular : testing::kNonRegularFiles) {
    SCOPED_TRACE(testing::infoOf(nonRegular).what);
    const fs::path path = dir_ / "nofile";
    testing::makeNonRegularFile(nonRegular, path);
    testing::FifoRescue rescue(path);
    for (FileKind kind : kinds) {
      testing::PeakMemory memory;
      testing::BytesRead bytes;
      const std::string error = errorOf(path.string(), kind);
      EXPECT_FALSE(rescue.rescued()) << "it waited for a writer of the FIFO";
      EXPECT_LT(bytes.growth(), kNothingRead);
      EXPECT_LT(memory.growth(), 16 << 20);
      EXPECT_EQ(error.rfind("Cannot open file \"" + path.string() + "\". " + testing::infoOf(nonRegular).reason, 0), 0u)
          << error;
    }
  }
}

TEST_F(FileRead, EachKindHasItsLimitAndAFileAtTheLimitIsRead) {
  const fs::path path = dir_ / "sized";
  for (auto [kind, limit] : {std::pair{FileKind::Keyboard, 64 << 20}, {FileKind::Sound, 16 << 20}}) {
    SCOPED_TRACE(limit);
    std::ofstream(path).close();
    fs::resize_file(path, std::uintmax_t(limit));
    EXPECT_EQ(readFile(path.string(), kind).size(), size_t(limit));
    fs::resize_file(path, std::uintmax_t(limit) + 1);
    EXPECT_NE(errorOf(path.string(), kind).find("File too large: a "), std::string::npos);
  }
  EXPECT_EQ(fileTooLarge(FileKind::Picture), "File too large: a picture file holds at most 16 MiB");
}

TEST_F(FileRead, NothingUnderTheNameIsNoFileAndAnythingElseIsThere) {
  fs::create_symlink("nowhere", dir_ / "dangling");
  fs::create_symlink("loop", dir_ / "loop");
  writeFileAtomic((dir_ / "file").string(), "bytes");
  struct stat st {};
  EXPECT_EQ(readFileIfExists((dir_ / "file").string(), FileKind::Keyboard, &st), "bytes");
  EXPECT_EQ(st.st_size, 5);
  for (const char* name : {"missing", "dangling", "file/below"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(readFileIfExists((dir_ / name).string(), FileKind::Keyboard), std::nullopt);
    EXPECT_FALSE(nameExists((dir_ / name).string()));
  }
  EXPECT_TRUE(nameExists((dir_ / "loop").string()));
  EXPECT_TRUE(nameExists(dir_.string()));
  EXPECT_THROW(readFile((dir_ / "missing").string()), EStreamError);
}

// The registry's files as files that are no files: each is reported, reads
// as empty, is never written (what is there stays), and no call waits.
TEST_F(FileRead, TheRegistryReportsFilesThatAreNoFilesAndLeavesThemAlone) {
  const RegistryPaths paths = RegistryPaths::inFolder(dir_.string());
  for (NonRegularFile nonRegular : testing::kNonRegularFiles) {
    SCOPED_TRACE(testing::infoOf(nonRegular).what);
    for (const std::string& file : {paths.currentUser, paths.classesRoot})
      testing::makeNonRegularFile(nonRegular, file);
    const fs::file_type type = fs::symlink_status(paths.currentUser).type();
    testing::FifoRescue userRescue(paths.currentUser);
    testing::FifoRescue classesRescue(paths.classesRoot);
    Registry registry(paths);
    std::vector<std::string> reports;
    registry.setReporter([&](const std::string& m) { reports.push_back(m); });
    testing::PeakMemory memory;
    testing::BytesRead bytes;
    RegKey key;
    EXPECT_EQ(registry.openKey(RootKey::CurrentUser, "\\Software", KEY_READ, key), RegResult::FileNotFound);
    EXPECT_EQ(registry.createKey(RootKey::CurrentUser, "\\Software\\Quillon", KEY_ALL_ACCESS, key),
              RegResult::IoFailed);
    EXPECT_EQ(registry.createKey(RootKey::ClassesRoot, "\\Clavo.qnSoftkeys", KEY_ALL_ACCESS, key),
              RegResult::IoFailed);
    EXPECT_FALSE(userRescue.rescued() || classesRescue.rescued()) << "it waited for a writer of the FIFO";
    EXPECT_LT(bytes.growth(), kNothingRead);
    EXPECT_LT(memory.growth(), 16 << 20);
    ASSERT_EQ(reports.size(), 4u);  // each file when read, and when written
    for (const std::string& r : reports) EXPECT_NE(r.find(testing::infoOf(nonRegular).reason), std::string::npos) << r;
    EXPECT_NE(reports[0].find(paths.currentUser), std::string::npos) << reports[0];
    for (const std::string& file : {paths.currentUser, paths.classesRoot}) {
      EXPECT_EQ(fs::symlink_status(file).type(), type) << file;
      if (nonRegular == NonRegularFile::Sparse) EXPECT_EQ(fs::file_size(file), std::uintmax_t(4) << 30);
    }
  }
}

TEST_F(FileRead, ALockFileThatIsNoFileStopsTheWriteWithoutWaiting) {
  const RegistryPaths paths = RegistryPaths::inFolder(dir_.string());
  for (NonRegularFile nonRegular :
       {NonRegularFile::Fifo, NonRegularFile::DevZero, NonRegularFile::Folder, NonRegularFile::LinkLoop}) {
    SCOPED_TRACE(testing::infoOf(nonRegular).what);
    testing::makeNonRegularFile(nonRegular, paths.currentUser + ".lock");
    testing::FifoRescue rescue(paths.currentUser + ".lock");
    Registry registry(paths);
    std::vector<std::string> reports;
    registry.setReporter([&](const std::string& m) { reports.push_back(m); });
    testing::BytesRead bytes;
    RegKey key;
    EXPECT_EQ(registry.createKey(RootKey::CurrentUser, "\\Software\\Quillon", KEY_ALL_ACCESS, key),
              RegResult::IoFailed);
    EXPECT_FALSE(rescue.rescued()) << "it waited on the FIFO";
    EXPECT_LT(bytes.growth(), kNothingRead);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("Cannot lock \"" + paths.currentUser + ".lock\". ", 0), 0u) << reports[0];
    EXPECT_FALSE(fs::exists(paths.currentUser));
  }
}

// A link loop as the target of a save fails with the name and the loop.
TEST_F(FileRead, ASaveOntoALinkLoopFailsWithItsNameAndRaisesNothingElse) {
  const std::string path = (dir_ / "user.reg").string();
  testing::makeNonRegularFile(NonRegularFile::LinkLoop, path);
  try {
    writeFileAtomic(path, "x");
    FAIL();
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.message(), "Cannot create file \"" + path + "\". Too many levels of symbolic links");
  }
}

// The tests' own rescue of a reader that waits for a FIFO's writer opens
// only a FIFO: a reader that is merely slow on a device or a folder is
// never counted as one that waited, however often the rescue looks.
TEST_F(FileRead, TheFifoRescueOpensOnlyAFifoThatAReaderWaitsOn) {
  using namespace std::chrono_literals;
  auto waitFor = [](auto condition) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return condition();
  };
  for (NonRegularFile nonRegular : testing::kNonRegularFiles) {
    SCOPED_TRACE(testing::infoOf(nonRegular).what);
    const fs::path path = dir_ / "nofile";
    testing::makeNonRegularFile(nonRegular, path);
    if (nonRegular == NonRegularFile::Fifo) {
      std::atomic<bool> opened{false};
      std::thread reader([&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        opened = fd >= 0;
        if (fd >= 0) ::close(fd);
      });
      testing::FifoRescue rescue(path, 1ms);
      EXPECT_TRUE(waitFor([&] { return opened.load(); })) << "the waiting reader was not rescued";
      reader.join();
      EXPECT_TRUE(rescue.rescued());
      continue;
    }
    // A reader that holds it open and reads nothing yet.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    testing::FifoRescue rescue(path, 1ms);
    EXPECT_TRUE(waitFor([&] { return rescue.looks() >= 5; }));
    EXPECT_FALSE(rescue.rescued());
    if (fd >= 0) ::close(fd);
  }
}

// Names from the file system and the command line are UTF-8, and so is the
// message: a name the code page cannot hold shows as it is, not as "?".
TEST_F(FileRead, ANameOutsideTheCodePageShowsAsItIsInTheMessage) {
  for (const char* name : {"日本.kbt", "ĉapelo.clavo", "é.kbt", "smile 😀.clavo"}) {
    SCOPED_TRACE(name);
    const std::string path = (dir_ / name).string();
    fs::create_directory(path);
    const std::string message = errorOf(path, FileKind::Keyboard);
    EXPECT_EQ(message, "Cannot open file \"" + path + "\". " + std::strerror(EISDIR));
    EXPECT_EQ(diagnosticLine("Tapdeck", message), "Tapdeck: " + message);
  }
}

}  // namespace
}  // namespace clavo
