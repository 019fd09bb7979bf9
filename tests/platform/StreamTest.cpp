/*
 * Exercises the stream and file helpers. A short read from a MemoryViewStream throws, and a large
 * MemoryStream keeps every byte through growth and overwriting. writeFileAtomic replaces a file
 * whole, follows symbolic links, keeps modes and leaves no temporary behind. readFile puts the
 * missing path in its error.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

using namespace clavo;

TEST(Stream, ShortReadFailsWithStreamReadError) {
  MemoryViewStream s("abc");
  char buf[4];
  try {
    // Asking for 4 bytes from a 3-byte view must throw instead of returning the 3 it has.
    s.readBuffer(buf, 4);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Stream read error");
  }
}

// Growing past the size where buffers are moved into advised room keeps
// every byte, whether the room came from writing or from reserve, and
// writing over the middle changes only what it covers.
TEST(Stream, LargeMemoryStreamsKeepTheirBytesWhileGrowing) {
  // This is 17 MiB plus 3 bytes, so the last 4099-byte piece written below is cut short.
  const size_t size = (size_t(17) << 20) + 3;
  // Pieces of a length prime to the period: no two neighbours are alike.
  std::string period;
  // The period holds 251 distinct byte values. With pieces of 4099 bytes, a piece landing at a
  // wrong offset shows up as a mismatch.
  for (int i = 0; i < 251; ++i) period += char(i);
  std::string want = "head";
  while (want.size() < size) want += period;
  want.resize(size);
  for (bool reserved : {false, true}) {
    SCOPED_TRACE(reserved);
    MemoryStream s;
    s.writeBytes("head");
    // Reserving half the size makes the first half's room come from reserve and the rest from
    // growth during writing.
    if (reserved) s.reserve(size / 2);
    // Near the end substr clips the piece, so the last write is shorter than 4099 bytes.
    for (size_t at = 4; at < size; at += 4099) s.writeBytes(std::string_view(want).substr(at, 4099));
    // Writing 3 bytes at the middle leaves the size unchanged and moves the position to size/2 +
    // 3. The bytes on both sides must still match want.
    s.setPosition(int64_t(size / 2));
    s.writeBytes("mid");
    ASSERT_EQ(s.bytes().size(), size);
    EXPECT_EQ(s.position(), int64_t(size / 2 + 3));
    EXPECT_TRUE(s.bytes().compare(0, size / 2, want, 0, size / 2) == 0);
    EXPECT_EQ(s.bytes().substr(size / 2, 3), "mid");
    EXPECT_TRUE(s.bytes().compare(size / 2 + 3, std::string::npos, want, size / 2 + 3) == 0);
  }
}

TEST(Stream, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  auto dir = std::filesystem::temp_directory_path() / ("clavo-stream-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "f.bin").string();
  // The second write replaces an existing file. Exactly one entry left in the folder shows that no
  // temporary remained.
  writeFileAtomic(path, "first");
  writeFileAtomic(path, "second");
  EXPECT_EQ(readFile(path), "second");
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) (void)e, ++files;
  EXPECT_EQ(files, 1);
  // A failed write into a missing folder throws EStreamError and leaves the earlier file's content
  // as it was.
  EXPECT_THROW(writeFileAtomic((dir / "missing" / "x").string(), "x"), EStreamError);
  EXPECT_EQ(readFile(path), "second");
  std::filesystem::remove_all(dir);
}

// What a save does to what stands at the target path.
TEST(Stream, AtomicWriteKeepsLinksAndModes) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("clavo-stream-kinds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // the path to write to
    std::function<void(const std::string&)> check;
  };
  const std::string real = (dir / "real.reg").string();
  const Case cases[] = {
      {"a symbolic link is followed and stays a link",
       [&] {
         writeFileAtomic(real, "old");
         // The link's target is relative, so it resolves to real.reg inside dir.
         fs::create_symlink("real.reg", dir / "link.reg");
         return (dir / "link.reg").string();
       },
       [&](const std::string& path) {
         EXPECT_TRUE(fs::is_symlink(path));
         EXPECT_EQ(readFile(real), "new");
       }},
      {"a private file stays private",
       [&] {
         const std::string path = (dir / "private").string();
         writeFileAtomic(path, "old");
         ::chmod(path.c_str(), 0600);
         return path;
       },
       [&](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0600u);
       }},
      {"a new file gets the mode the umask leaves",
       [&] { return (dir / "new").string(); },
       [&](const std::string& path) {
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0640u);
       }},
  };
  // Under umask 027, 0640 is what remains of 0666 once group write and every bit for other users
  // are cleared. The old mask is put back after the cases.
  const mode_t oldMask = ::umask(027);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.prepare();
    EXPECT_NO_THROW(writeFileAtomic(path, "new"));
    EXPECT_EQ(readFile(path), "new");
    c.check(path);
  }
  ::umask(oldMask);
  // After every case, no name containing "clavo-tmp" may remain in the folder.
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find("clavo-tmp"), std::string::npos) << e.path();
  fs::remove_all(dir);
}

TEST(Stream, MissingFileNamesThePath) {
  try {
    // The message must include the path that could not be read.
    readFile("/nonexistent/clavo.kbt");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_NE(e.message().find("/nonexistent/clavo.kbt"), std::string::npos);
  }
}
