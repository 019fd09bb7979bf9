#include "clavo/platform/FileRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "LargeBuffer.h"
#include "clavo/platform/Error.h"

namespace clavo {

namespace {

struct KindInfo {
  std::uint64_t limit;
  const char* noun;
};

const KindInfo& infoOf(FileKind kind) {
  static constexpr KindInfo kKinds[] = {
#define CLAVO_FILE_KIND_INFO(name, limit, noun) {limit, noun},
      CLAVO_FILE_KINDS(CLAVO_FILE_KIND_INFO)
#undef CLAVO_FILE_KIND_INFO
  };
  return kKinds[int(kind)];
}

// The name and the system's reason are in the locale's encoding, UTF-8, as
// the message is: the name shows as it is.
std::string cannotOpenText(const std::string& path, const std::string& reason) {
  return formatMessage("Cannot open file \"%s\". %s", {path, reason});
}

[[noreturn]] void cannotOpen(const std::string& path, const std::string& reason) {
  throw EStreamError(cannotOpenText(path, reason));
}

std::string tooLarge(const KindInfo& info) {
  return std::string("File too large: a ") + info.noun + " holds at most " + std::to_string(info.limit >> 20) +
         " MiB";
}

// Why a file that is there cannot be read as a file: nothing when it can.
std::optional<std::string> refusal(const struct stat& st, FileKind kind) {
  if (std::optional<std::string> why = notARegularFile(st)) return why;
  const KindInfo& info = infoOf(kind);
  if (st.st_size < 0 || std::uint64_t(st.st_size) > info.limit) return tooLarge(info);
  return std::nullopt;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool missing(int err) { return err == ENOENT || err == ENOTDIR; }

}  // namespace

std::optional<std::string> notARegularFile(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
  if (S_ISREG(st.st_mode)) return std::nullopt;
  const char* what = S_ISFIFO(st.st_mode)                         ? "a FIFO"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                   : "of an unknown type";
  return std::string("Not a regular file: it is ") + what;
}

std::uint64_t maxFileSize(FileKind kind) { return infoOf(kind).limit; }

std::string fileTooLarge(FileKind kind) { return tooLarge(infoOf(kind)); }

std::optional<std::string> readFileIfExists(const std::string& path, FileKind kind, struct stat* identity) {
  // The name first: what is not a regular file is never opened (opening a
  // device may do something, opening a FIFO waits for a writer).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (missing(errno)) return std::nullopt;
    cannotOpen(path, std::strerror(errno));
  }
  if (auto why = refusal(st, kind)) cannotOpen(path, *why);
  // Then the file itself: the name may have been given to something else
  // meanwhile. Opened without blocking, so a FIFO put there now cannot hold
  // the open up either.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    if (missing(errno)) return std::nullopt;
    cannotOpen(path, std::strerror(errno));
  }
  if (::fstat(file.get(), &st) != 0) cannotOpen(path, std::strerror(errno));
  if (auto why = refusal(st, kind)) cannotOpen(path, *why);
  if (identity) *identity = st;

  const std::uint64_t limit = maxFileSize(kind);
  // A regular file's size is known: one allocation instead of a copy at
  // each doubling.
  std::string out = roomFor(size_t(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      cannotOpen(path, std::strerror(errno));
    }
    if (n == 0) break;
    // A file that grows while it is read stops at its kind's size too.
    if (out.size() + size_t(n) > limit) cannotOpen(path, tooLarge(infoOf(kind)));
    out.append(buf, size_t(n));
  }
  return out;
}

std::string readFile(const std::string& path, FileKind kind) {
  if (std::optional<std::string> bytes = readFileIfExists(path, kind)) return std::move(*bytes);
  throw EStreamError(noSuchFileText(path));
}

std::string noSuchFileText(const std::string& path) { return cannotOpenText(path, std::strerror(ENOENT)); }

bool nameExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 || !missing(errno);
}

}  // namespace clavo
