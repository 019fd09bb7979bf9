#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

using namespace clavo;

TEST(Stream, ShortReadFailsWithStreamReadError) {
  MemoryViewStream s("abc");
  char buf[4];
  try {
    s.readBuffer(buf, 4);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Stream read error");
  }
}

TEST(Stream, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  auto dir = std::filesystem::temp_directory_path() / ("clavo-stream-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "f.bin").string();
  writeFileAtomic(path, "first");
  writeFileAtomic(path, "second");
  EXPECT_EQ(readFile(path), "second");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  EXPECT_THROW(writeFileAtomic((dir / "missing" / "x").string(), "x"), EStreamError);
  EXPECT_EQ(readFile(path), "second");
  std::filesystem::remove_all(dir);
}

TEST(Stream, MissingFileNamesThePath) {
  try {
    readFile("/nonexistent/clavo.kbt");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.message().find("/nonexistent/clavo.kbt"), std::string::npos);
  }
}
