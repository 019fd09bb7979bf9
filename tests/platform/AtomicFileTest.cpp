// What the atomic writer leaves open to other users: the temporary's mode
// while a save runs, links planted in shared folders, and the temporaries
// of saves that were killed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/Stream.h"

namespace clavo {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("clavo-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    oldMask_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(oldMask_);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
  }
  // The temporaries of a save in the folder, as its writer names them.
  std::vector<fs::path> temporaries() const {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().find(".tmp") != std::string::npos) found.push_back(e.path());
    return found;
  }

  fs::path dir_;
  mode_t oldMask_ = 0;
};

// The mode of the temporary seen halfway through the save, while half of
// the new text is written: never more open than the file will be.
TEST_F(AtomicFileTest, TheTemporaryHasTheFinalModeBeforeTheFirstByte) {
  struct Case {
    const char* name;
    std::optional<mode_t> existing;  // the replaced file's mode
    NewFileMode newMode;
    mode_t want;
  };
  const Case cases[] = {
      {"a private file", 0600, NewFileMode::Shared, 0600},
      {"a file only its owner reads and runs", 0500, NewFileMode::Shared, 0500},
      {"a new settings file", std::nullopt, NewFileMode::Private, 0600},
      {"a new shared file", std::nullopt, NewFileMode::Shared, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path("settings.reg");
    fs::remove(file);
    if (c.existing) {
      writeFileAtomic(file, "old secret");
      ASSERT_EQ(::chmod(file.c_str(), *c.existing), 0);
    }
    int calls = 0;
    std::optional<mode_t> midway;
    writeFileAtomicFrom(
        file,
        [&]() -> std::string_view {
          switch (calls++) {
            case 0: return "new ";
            case 1: {
              const auto found = temporaries();
              EXPECT_EQ(found.size(), 1u);
              if (found.size() == 1) midway = modeOf(found[0]);
              return "secret";
            }
            default: return {};
          }
        },
        c.newMode);
    ASSERT_TRUE(midway.has_value());
    EXPECT_EQ(*midway, c.want);
    EXPECT_EQ(modeOf(file), c.want);
    ::chmod(file.c_str(), 0600);
    EXPECT_EQ(readFile(file), "new secret");
    EXPECT_TRUE(temporaries().empty());
  }
}

TEST_F(AtomicFileTest, ASourceThatFailsLeavesTheOldFileAndNoTemporary) {
  const std::string file = path("k.kbt");
  writeFileAtomic(file, "old");
  bool given = false;
  EXPECT_THROW(writeFileAtomicFrom(file,
                                   [&]() -> std::string_view {
                                     if (given) throw EStreamError("Stream write error");
                                     given = true;
                                     return "half";
                                   }),
               EStreamError);
  EXPECT_EQ(readFile(file), "old");
  EXPECT_TRUE(temporaries().empty());
}

// Links to a private file, made by its owner or planted by another user
// (here "nobody", which only root can make the owner of a link).
TEST_F(AtomicFileTest, ALinkAnotherUserCouldHavePlantedIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a link of another user";
  const std::string target = path("private.reg");
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t linkOwner;
    bool followed;
  };
  const Case cases[] = {
      {"another user's link in a sticky folder anyone may write", 01777, kNobody, false},
      {"one's own link in a sticky folder anyone may write", 01777, 0, true},
      {"another user's link in a folder only its owner writes", 0755, kNobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFileAtomic(target, "private");
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    const fs::path shared = dir_ / "shared";
    fs::remove_all(shared);
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    const fs::path link = shared / "x.kbt";
    fs::create_symlink(target, link);
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
    if (c.followed) {
      writeFileAtomic(link.string(), "new");
      EXPECT_EQ(readFile(target), "new");
    } else {
      try {
        writeFileAtomic(link.string(), "planted");
        ADD_FAILURE() << "saved through the link";
      } catch (const Exception& e) {
        EXPECT_NE(e.message().find(link.string()), std::string::npos) << e.message();
      }
      EXPECT_EQ(readFile(target), "private");
      EXPECT_EQ(modeOf(target), 0600u);
    }
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// The temporaries of a save into a folder: those of writers that died go,
// whatever file they were for; anything else stays.
TEST_F(AtomicFileTest, ASaveSweepsTheTemporariesOfDeadWritersFromItsFolder) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string running = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool swept;
  };
  const Case cases[] = {
      {"k.kbt.tmp" + dead + ".abcdefgh", true},
      {"other.kbt.tmp" + dead + ".0a1b2c3d", true},
      {"k.kbt.tmp" + running + ".abcdefgh", false},
      {"k.kbt.tmp" + dead + ".abcdefg", false},
      {"k.kbt.tmp" + dead + ".ABCDEFGH", false},
      {"notes.tmp" + dead, false},
  };
  for (const Case& c : cases) std::ofstream(path(c.name)) << "left";
  writeFileAtomic(path("k.kbt"), "saved");
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.swept) << c.name;
}

}  // namespace
}  // namespace clavo
