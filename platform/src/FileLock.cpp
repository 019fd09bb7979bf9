#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "clavo/platform/FileRead.h"

namespace clavo {

namespace {

// What changes when a writer replaces a file.
struct FileState {
  dev_t device;
  ino_t inode;
  off_t size;
  int64_t modifiedNs;
  friend bool operator==(const FileState&, const FileState&) = default;
};

std::optional<FileState> stateOf(int folderFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, 0) != 0) return std::nullopt;
  return FileState{st.st_dev, st.st_ino, st.st_size, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

FileLock::FileLock(int folderFd, const std::string& name, const std::string& guarded, std::chrono::milliseconds wait) {
  if (open(folderFd, name)) waitForLock(folderFd, guarded, wait);
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool FileLock::open(int folderFd, const std::string& name) {
  if (folderFd < 0) {
    failure_ = "Its folder cannot be opened.";
    return false;
  }
  // Never through a link, and without blocking: a FIFO put there must not
  // hold the writer up.
  fd_ = ::openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // The kernel refuses another user's link in a sticky folder before
    // O_NOFOLLOW does: either way it is the link that is refused.
    const int err = errno;
    struct stat link {};
    const bool isLink = ::fstatat(folderFd, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
    failure_ = isLink ? "It is a symbolic link." : std::strerror(err);
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    fail(std::strerror(errno));
    return false;
  }
  if (std::optional<std::string> why = notARegularFile(st)) {
    fail(*why);
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    fail("It is owned by user " + std::to_string(st.st_uid) + ".");
    return false;
  }
  // A lock file others may open could be locked by them: one left more
  // open than that (by an older version) becomes the user's alone.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd_, st.st_mode & 0700) != 0) {
    fail(std::strerror(errno));
    return false;
  }
  return true;
}

void FileLock::waitForLock(int folderFd, const std::string& guarded, std::chrono::milliseconds wait) {
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  if (errno != EWOULDBLOCK && errno != EINTR) return fail(std::strerror(errno));
  // The wait is the kernel's, so that a waiter is woken the moment the lock
  // is let go, ahead of a holder that would take it again for its next
  // save. It runs on a thread of its own, which the caller stops waiting
  // for after `wait`; that thread holds a second descriptor of the same
  // open file, so the lock it takes is the caller's, and once the caller
  // has given up, closing that descriptor lets the lock go again.
  struct Wait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    int error = 0;
  };
  const auto state = std::make_shared<Wait>();
  const int second = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (second < 0) return fail(std::strerror(errno));
  try {
    std::thread([state, second] {
      int error = 0;
      while (::flock(second, LOCK_EX) != 0)
        if (errno != EINTR) {
          error = errno;
          break;
        }
      ::close(second);
      const std::lock_guard lock(state->mutex);
      state->done = true;
      state->error = error;
      state->ended.notify_one();
    }).detach();
  } catch (const std::system_error& e) {
    ::close(second);
    return fail(e.what());
  }
  // While the guarded file keeps changing, the lock passes from writer to
  // writer and the wait goes on; one holder that keeps it longer than
  // `wait` ends it.
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kLook{20};
  std::optional<FileState> seen = stateOf(folderFd, guarded);
  Clock::time_point deadline = Clock::now() + wait;
  std::unique_lock lock(state->mutex);
  while (!state->done) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline)
      return fail("Another process has held it for more than " + std::to_string(wait.count()) + " ms.");
    if (state->ended.wait_until(lock, std::min(deadline, now + kLook), [&] { return state->done; })) break;
    if (std::optional<FileState> current = stateOf(folderFd, guarded); current != seen) {
      seen = current;
      deadline = Clock::now() + wait;
    }
  }
  if (state->error != 0) fail(std::strerror(state->error));
}

void FileLock::fail(std::string why) {
  failure_ = std::move(why);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace clavo
