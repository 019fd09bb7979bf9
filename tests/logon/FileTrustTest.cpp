// Which files a logon keyboard running as root uses: only those that root
// alone can change, the file and every folder above it, links followed.
// The rule is checked on stat results, and, when the test runs as root, on
// real files and folders of every owner and mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "RootOnlyFolder.h"
#include "clavo/logon/FileTrust.h"

namespace clavo::logon {
namespace {

namespace fs = std::filesystem;

// One row for UntrustedReason: the stat results of the path from the root folder down to the file,
// in that order, and the reason expected, nullopt when the whole chain is accepted.
struct StatCase {
  const char* what;
  std::vector<PathStat> entries;
  std::optional<std::string> reason;
};

TEST(FileTrust, OnlyWhatRootAloneCanChangeIsTrusted) {
  // The type bits are joined with the permission bits so each mode reads like an st_mode, e.g.
  // S_IFDIR | 0755 is a folder that root may write and others only read and enter.
  const unsigned dir = S_IFDIR, file = S_IFREG;
  const PathStat root{"/", 0, dir | 0755}, etc{"/etc", 0, dir | 0755};
  // The 04444 row shows that set-user-id and read bits cost nothing; only a non-zero owner, group
  // write (020) or other write (02) does, and the sticky bit on /tmp does not excuse 01777. The
  // last row has two faults, /a writable by its group and a file owned by 1000 and writable by
  // anyone; the reason names /a, so the chain is judged from the top down and stops at the first
  // fault.
  const StatCase cases[] = {
      {"root's alone", {root, etc, {"/etc/kb.kbt", 0, file | 0644}}, std::nullopt},
      {"read-only for all, set-user-id", {root, etc, {"/etc/kb.kbt", 0, file | 04444}}, std::nullopt},
      {"a file another user owns", {root, etc, {"/etc/kb.kbt", 1000, file | 0644}},
       "/etc/kb.kbt is owned by user 1000, not root"},
      {"a file its group may write", {root, etc, {"/etc/kb.kbt", 0, file | 0664}},
       "/etc/kb.kbt may be written by its group"},
      {"a file anyone may write", {root, etc, {"/etc/kb.kbt", 0, file | 0646}}, "/etc/kb.kbt may be written by anyone"},
      {"a sticky folder anyone may add to", {root, {"/tmp", 0, dir | 01777}, {"/tmp/kb.kbt", 0, file | 0600}},
       "/tmp may be written by anyone"},
      {"a folder another user owns, however strict", {root, {"/home/u", 1000, dir | 0700}, {"/home/u/kb", 0, file | 0600}},
       "/home/u is owned by user 1000, not root"},
      {"the first fault is named", {root, {"/a", 0, dir | 0775}, {"/a/kb", 1000, file | 0666}},
       "/a may be written by its group"},
  };
  // The text streamed after EXPECT_EQ labels a failure with the row's description.
  for (const StatCase& c : cases) EXPECT_EQ(UntrustedReason(c.entries), c.reason) << c.what;
}

// On the file system, as root: each case makes what it needs in a folder of
// its own ({c} in the path and the reason).
struct FileCase {
  const char* what;
  std::function<void(const fs::path& c)> make;
  std::string path;
  std::optional<std::string> reason;
};

// Writes a minimal keyboard text, sets exactly the given mode bits, then gives owner and group the
// same id; chown to another user needs root, and a failed ASSERT here only returns from this
// helper, not from the test.
void file(const fs::path& p, unsigned mode, unsigned owner = 0) {
  std::ofstream(p) << "object Keyboard: TqnKBKeyboard\nend\n";
  fs::permissions(p, fs::perms(mode));
  ASSERT_EQ(::chown(p.c_str(), owner, owner), 0);
}
void folder(const fs::path& p, unsigned mode, unsigned owner = 0) {
  fs::create_directories(p);
  fs::permissions(p, fs::perms(mode));
  ASSERT_EQ(::chown(p.c_str(), owner, owner), 0);
}
// Replaces every "{c}" with the case's folder, searching again from the start after each
// replacement, e.g. "{c}/kb.kbt" with c = base/3 becomes base/3/kb.kbt.
std::string in(const fs::path& c, std::string text) {
  for (size_t at; (at = text.find("{c}")) != std::string::npos;) text.replace(at, 3, c.string());
  return text;
}

TEST(FileTrust, RootRefusesFilesAndFoldersOthersCanChange) {
  // Owners and modes of real files can only be set freely by root, so other users skip.
  if (::geteuid() != 0) GTEST_SKIP() << "owners and modes of real files are checked as root";
  // An empty path means no place qualified; the Remove guard below deletes the whole tree when the
  // test returns, also after a failed assertion.
  const fs::path base = testing::rootOnlyFolder("clavo-file-trust", {LOGON_TEST_DIR});
  ASSERT_FALSE(base.empty()) << "no folder that root alone can change";
  struct Remove {
    fs::path folder;
    ~Remove() { fs::remove_all(folder); }
  } remove{base};
  const FileCase cases[] = {
      {"a file root alone can change", [](const fs::path& c) { file(c / "kb.kbt", 0644); }, "{c}/kb.kbt", std::nullopt},
      {"a file its group may write", [](const fs::path& c) { file(c / "kb.kbt", 0664); }, "{c}/kb.kbt",
       "{c}/kb.kbt may be written by its group"},
      {"a file anyone may write", [](const fs::path& c) { file(c / "kb.kbt", 0666); }, "{c}/kb.kbt",
       "{c}/kb.kbt may be written by anyone"},
      {"a file another user owns", [](const fs::path& c) { file(c / "kb.kbt", 0644, 1000); }, "{c}/kb.kbt",
       "{c}/kb.kbt is owned by user 1000, not root"},
      {"a folder anyone may write",
       [](const fs::path& c) {
         folder(c / "open", 0777);
         file(c / "open" / "kb.kbt", 0644);
       },
       "{c}/open/kb.kbt", "{c}/open may be written by anyone"},
      {"a sticky folder",
       [](const fs::path& c) {
         folder(c / "sticky", 01777);
         file(c / "sticky" / "kb.kbt", 0644);
       },
       "{c}/sticky/kb.kbt", "{c}/sticky may be written by anyone"},
      {"a folder another user owns",
       [](const fs::path& c) {
         folder(c / "theirs", 0755, 1000);
         file(c / "theirs" / "kb.kbt", 0644);
       },
       "{c}/theirs/kb.kbt", "{c}/theirs is owned by user 1000, not root"},
      {"a link to a file in a folder anyone may write",
       [](const fs::path& c) {
         // The link itself lies in the root-only case folder, but its target lies in the open
         // folder; the reason names open, so the link is followed and the target's own chain is
         // judged.
         folder(c / "open", 0777);
         file(c / "open" / "kb.kbt", 0644);
         fs::create_symlink(c / "open" / "kb.kbt", c / "link.kbt");
       },
       "{c}/link.kbt", "{c}/open may be written by anyone"},
      {"a link in a folder anyone may write",
       [](const fs::path& c) {
         // Here the target is root's alone but the link sits in the open folder; the reason names
         // open, so the folder holding the link counts as well as the target's.
         file(c / "kb.kbt", 0644);
         folder(c / "open", 0777);
         fs::create_symlink(c / "kb.kbt", c / "open" / "link.kbt");
       },
       "{c}/open/link.kbt", "{c}/open may be written by anyone"},
      {"no file, in a folder root alone can change", [](const fs::path&) {}, "{c}/none.kbt", std::nullopt},
      {"no file, in a folder anyone may write", [](const fs::path& c) { folder(c / "open", 0777); },
       "{c}/open/none.kbt", "{c}/open may be written by anyone"},
      {"a loop of links",
       [](const fs::path& c) {
         // Two links pointing at each other: the reason carries the system's message for a
         // symbolic link loop.
         fs::create_symlink(c / "b", c / "a");
         fs::create_symlink(c / "a", c / "b");
       },
       "{c}/a", "{c}/a cannot be examined: Too many levels of symbolic links"},
  };
  // Cases get folders 1, 2, 3, ... under base, each made root-owned with 0755, so every case
  // starts empty and the base part of every path is trusted.
  int n = 0;
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path at = base / std::to_string(++n);
    folder(at, 0755);
    c.make(at);
    // The expected reason gets {c} replaced by this case's folder, just as the path passed to
    // RootOnlyProblem does.
    const std::optional<std::string> expected =
        c.reason ? std::optional<std::string>(in(at, *c.reason)) : std::nullopt;
    EXPECT_EQ(RootOnlyProblem(in(at, c.path)), expected);
  }
}

}  // namespace
}  // namespace clavo::logon
