// Saving a whole file so that readers see the old or the new text, never a
// mix: a temporary file beside the target, renamed over it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

namespace clavo {

namespace {

constexpr int kMaxLinkDepth = 40;

[[noreturn]] void cannotCreate(const std::string& path, int err) {
  throw EStreamError(formatMessage("Cannot create file \"%s\". %s", {path, std::strerror(err)}));
}

std::string dirName(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symbolic links ends at (which need not exist yet).
std::string followLinks(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n < 0) cannotCreate(path, errno);
    target.resize(size_t(n));
    current = target.starts_with('/') ? target : dirName(current) + "/" + target;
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

// Temporary files are named "<target>.tmp<pid>.<random>", so a later writer
// can tell those of writers that died.
std::string temporaryPrefix(const std::string& target) { return target + ".tmp"; }

int createTemporary(const std::string& target, std::string& name) {
  static thread_local std::mt19937 random{std::random_device{}()};
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = temporaryPrefix(target) + std::to_string(::getpid()) + ".";
    for (int i = 0; i < 8; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    // 0666: the kernel applies the umask (and a folder's default ACL), as
    // for any new file.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Devices, FIFOs and terminals have no folder entry to replace: they get
// the bytes as they come.
void writeInPlace(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) cannotCreate(path, errno);
  const int err = writeAll(fd, bytes);
  if (::close(fd) != 0 && err == 0 && errno != EINTR) cannotCreate(path, errno);
  if (err != 0) cannotCreate(path, err);
}

}  // namespace

void writeFileAtomic(const std::string& path, std::string_view bytes) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    writeInPlace(path, bytes);
    return;
  }
  const std::string target = followLinks(path);
  std::string tmp;
  int fd = createTemporary(target, tmp);
  if (fd < 0) cannotCreate(path, errno);
  auto fail = [&](int err) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    cannotCreate(path, err);
  };
  if (const int err = writeAll(fd, bytes)) fail(err);
  if (exists) {
    // The replaced file's owner and mode carry over. Only root may give a
    // file away; anyone else keeps what they can (the group, the mode).
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) (void)!::fchown(fd, uid_t(-1), existing.st_gid);
    if (::fchmod(fd, existing.st_mode & 07777) != 0) fail(errno);
  }
  if (::fsync(fd) != 0) fail(errno);
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) fail(errno);
  if (::rename(tmp.c_str(), target.c_str()) != 0) fail(errno);
}

void removeStaleTemporaries(const std::string& path) noexcept {
  std::string target;
  try {
    target = followLinks(path);
  } catch (const std::exception&) {
    return;  // the save that follows reports why the name cannot be used
  }
  const std::string prefix = baseName(temporaryPrefix(target));
  const std::string folder = dirName(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot > 9) continue;
    pid_t pid = 0;
    for (char c : rest.substr(0, dot)) {
      if (c < '0' || c > '9') {
        pid = 0;
        break;
      }
      pid = pid * 10 + (c - '0');
    }
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer still runs
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

}  // namespace clavo
