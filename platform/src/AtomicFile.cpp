// Saving a whole file so that readers see the old or the new text, never a
// mix: a temporary file beside the target, renamed over it. Everything
// happens relative to the target's folder, opened once, so that no link
// planted on the way redirects the temporary or the rename. Only a regular
// file (or a name not taken yet) is saved to.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <random>

#include "OpenFolder.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/platform/ScopeGuard.h"
#include "clavo/platform/Stream.h"

namespace clavo {

namespace {

constexpr int kMaxLinkDepth = 40;

[[noreturn]] void cannotCreate(const std::string& path, const std::string& why) {
  throw EStreamError(formatMessage("Cannot create file \"%s\". %s", {path, why}));
}
[[noreturn]] void cannotCreate(const std::string& path, int err) { cannotCreate(path, std::strerror(err)); }

// The entry a save replaces: its folder, held open, and its name there.
struct SaveTarget {
  OpenFolder folder;
  std::string name;
};

// Whether a link may be followed: the rule the kernel applies to open()
// with protected symlinks. A link in a folder that anyone may write and
// that is sticky is followed only when it belongs to this user or to the
// folder's owner: anyone else could have planted it there.
bool mayFollow(const struct stat& folder, const struct stat& link) {
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Follows the chain of links that ends at the entry to replace (which need
// not exist yet).
SaveTarget resolveTarget(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    SaveTarget target{OpenFolder(folderOf(current)), lastNameOf(current)};
    if (target.folder.fd() < 0) cannotCreate(path, errno);
    struct stat st {};
    if (::fstatat(target.folder.fd(), target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
      return target;
    struct stat folder {};
    if (::fstat(target.folder.fd(), &folder) != 0) cannotCreate(path, errno);
    if (!mayFollow(folder, st))
      cannotCreate(path, "The link " + current + " belongs to another user in a folder anyone may write.");
    std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlinkat(target.folder.fd(), target.name.c_str(), link.data(), link.size());
    if (n < 0) cannotCreate(path, errno);
    link.resize(size_t(n));
    current = link.starts_with('/') ? link : folderOf(current) + "/" + link;
  }
  cannotCreate(path, ELOOP);
}

// 0 or the errno of the failed write.
int writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += size_t(n);
  }
  return 0;
}

// Temporary files are named ".<target>.clavo-tmp<pid>.<8 letters or
// digits>": a name no user gives a file, so that a later writer removes
// only the temporaries of writers like itself that died.
constexpr std::string_view kTemporaryMark = ".clavo-tmp";
constexpr int kRandomLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
// The target's name is cut so that the temporary's name stays within what
// a folder entry may hold (the mark, a pid and the letters take the rest).
constexpr size_t kMaxNameInTemporary = NAME_MAX - 32;

// The pid in a name of that form, or 0 when the name is not one.
pid_t temporaryWriter(std::string_view name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark < 2 || !name.starts_with('.')) return 0;
  const std::string_view rest = name.substr(mark + kTemporaryMark.size());
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot > 9) return 0;
  const std::string_view letters = rest.substr(dot + 1);
  if (letters.size() != kRandomLetters || letters.find_first_not_of(kLetters) != std::string_view::npos) return 0;
  pid_t pid = 0;
  for (char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Removes the temporaries that writers which died left in the folder: only
// regular files of this user whose name has the writers' form and whose
// writer no longer runs.
void sweepTemporaries(int folderFd) noexcept {
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t pid = temporaryWriter(entry->d_name);
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer still runs
    struct stat st {};
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    ::unlinkat(folderFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates the temporary with the mode the file will have, so that it is
// never more open than the file it replaces, not even while it is written.
int createTemporary(const SaveTarget& target, mode_t mode, std::string& name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = "." + target.name.substr(0, kMaxNameInTemporary) + std::string(kTemporaryMark) +
           std::to_string(::getpid()) + ".";
    for (int i = 0; i < kRandomLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    // The kernel applies the umask (and a folder's default ACL), as for any
    // new file.
    const int fd = ::openat(target.folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

void writeFileAtomic(const std::string& path, std::string_view bytes, NewFileMode newMode) {
  bool given = false;
  writeFileAtomicFrom(
      path,
      [&] {
        if (given) return std::string_view();
        given = true;
        return bytes;
      },
      newMode);
}

void writeFileAtomicFrom(const std::string& path, const ChunkSource& next, NewFileMode newMode) {
  // The links on the way are judged before anything is opened, and what is
  // not a regular file is refused without being opened: a FIFO would hold
  // the save until someone reads it, a device may do anything.
  const SaveTarget target = resolveTarget(path);
  struct stat existing {};
  const bool exists = ::fstatat(target.folder.fd(), target.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists)
    if (std::optional<std::string> why = notARegularFile(existing)) cannotCreate(path, *why);
  // A writer killed during its save left its temporary file.
  sweepTemporaries(target.folder.fd());
  const mode_t mode = exists ? existing.st_mode & 07777 : newMode == NewFileMode::Private ? 0600 : 0666;
  std::string tmp;
  int fd = createTemporary(target, mode & 0777, tmp);
  if (fd < 0) cannotCreate(path, errno);
  // Every way out but the rename leaves no temporary behind.
  ScopeFail removeTemporary([&] {
    if (fd >= 0) ::close(fd);
    ::unlinkat(target.folder.fd(), tmp.c_str(), 0);
  });
  if (exists) {
    // The replaced file's owner and mode carry over before the first byte.
    // Only root may give a file away; anyone else keeps what they can (the
    // group, the mode).
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), existing.st_gid);
    if (::fchmod(fd, mode) != 0) cannotCreate(path, errno);
  }
  for (std::string_view chunk = next(); !chunk.empty(); chunk = next())
    if (const int err = writeAll(fd, chunk)) cannotCreate(path, err);
  if (::fsync(fd) != 0) cannotCreate(path, errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) cannotCreate(path, errno);
  if (::renameat(target.folder.fd(), tmp.c_str(), target.folder.fd(), target.name.c_str()) != 0)
    cannotCreate(path, errno);
}

}  // namespace clavo
