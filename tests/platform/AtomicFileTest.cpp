// What the atomic writer leaves open to other users: the temporary's mode
// while a save runs, links planted in shared folders, targets that are no
// regular files, and the temporaries of saves that were killed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "NonRegularFiles.h"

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
      if (e.path().filename().string().find("clavo-tmp") != std::string::npos) found.push_back(e.path());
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

// A writer that dies during its save, as a kill leaves it: its temporary
// stays in the folder. The name of that temporary.
fs::path temporaryOfAWriterKilledMidway(const std::string& file) {
  const pid_t child = ::fork();
  if (child == 0) {
    bool given = false;
    writeFileAtomicFrom(file, [&]() -> std::string_view {
      if (given) ::raise(SIGKILL);
      given = true;
      return "half";
    });
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  for (auto& e : fs::directory_iterator(fs::path(file).parent_path()))
    if (e.path().filename().string().find(std::to_string(child)) != std::string::npos) return e.path();
  ADD_FAILURE() << "the killed writer left no temporary";
  return {};
}

// A save removes the temporaries its kind of writer left when it died, and
// no other file, however much its name looks like one.
TEST_F(AtomicFileTest, ASaveSweepsOnlyTheTemporariesOfItsOwnWritersThatDied) {
  const fs::path dead = temporaryOfAWriterKilledMidway(path("k.kbt"));
  ASSERT_FALSE(dead.empty());
  const std::string running = std::to_string(::getppid());
  const std::string users[] = {
      "thesis.tmp2024.20241231",
      "data.tmp31337.backup01",
      "notes.tmp1.abcdefgh",
      // The form this writer's temporaries had before, with a writer gone.
      "k.kbt.tmp31337.abcdefgh",
      // A temporary of a writer that still runs.
      ".k.kbt.clavo-tmp" + running + ".abcdefgh",
  };
  for (const std::string& name : users) std::ofstream(path(name)) << "the user's";
  writeFileAtomic(path("other.kbt"), "saved");
  EXPECT_FALSE(fs::exists(dead)) << dead;
  for (const std::string& name : users) {
    EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    EXPECT_EQ(readFile(path(name)), "the user's") << name;
  }
}

// What is not a regular file is refused before it is opened: nothing is
// written into a FIFO, with or without a reader, and the save never waits
// for one. A link another user planted in a shared sticky folder is judged
// by the link rule first, whatever it leads to. Each save runs in a child
// process, which a save that waits would keep from ending.
TEST_F(AtomicFileTest, ASaveToWhatIsNoRegularFileFailsAtOnceAndWritesNothing) {
  enum class Via { Name, OwnLink, PlantedLink };  // a planted link: another user's in a shared sticky folder
  struct Case {
    const char* name;
    Via via;
    fs::path target;
    const char* reason;
  };
  const fs::path fifo = dir_ / "fifo";
  const Case cases[] = {
      {"a FIFO", Via::Name, fifo, "Not a regular file: it is a FIFO"},
      {"one's own link to a FIFO", Via::OwnLink, fifo, "Not a regular file: it is a FIFO"},
      {"one's own link to a device", Via::OwnLink, "/dev/null", "Not a regular file: it is a device"},
      {"another user's link to her FIFO", Via::PlantedLink, fifo,
       "belongs to another user in a folder anyone may write"},
  };
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  for (const Case& c : cases) {
    if (c.via == Via::PlantedLink && ::geteuid() != 0) continue;  // only root can make a link of another user
    for (const bool withReader : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (withReader ? ", read by someone" : ", read by no one"));
      fs::path saved = fifo;
      if (c.via != Via::Name) {
        saved = shared / "b.kbt";
        fs::remove(saved);
        fs::create_symlink(c.target, saved);
        if (c.via == Via::PlantedLink) {
          ASSERT_EQ(::lchown(saved.c_str(), kNobody, kNobody), 0);
        }
      }
      const int reader = withReader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
      int err[2];
      ASSERT_EQ(::pipe(err), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(err[0]);
        try {
          writeFileAtomic(saved.string(), "the user's whole keyboard");
        } catch (const Exception& e) {
          (void)!::write(err[1], e.message().data(), e.message().size());
          ::_exit(1);
        }
        ::_exit(0);
      }
      ::close(err[1]);
      // The limit only ends a save that waits for ever.
      const testing::Ended ended = testing::waitForEnd(child, std::chrono::seconds(30));
      if (!ended.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
      }
      std::string message(4096, '\0');
      message.resize(size_t(std::max<ssize_t>(0, ::read(err[0], message.data(), message.size()))));
      ::close(err[0]);
      char buf[64];
      const ssize_t got = reader >= 0 ? ::read(reader, buf, sizeof buf) : -1;
      if (reader >= 0) ::close(reader);
      ASSERT_TRUE(ended.ended) << "the save waited";
      EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 1) << "the save did not fail";
      EXPECT_NE(message.find("Cannot create file \"" + saved.string() + "\"."), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_LE(got, 0) << "bytes were written into the FIFO";
      EXPECT_TRUE(fs::is_fifo(fifo));
      EXPECT_TRUE(temporaries().empty());
    }
  }
}

}  // namespace
}  // namespace clavo
