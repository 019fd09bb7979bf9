#pragma once
// An exclusive lock on a lock file of the user's, held while the object
// lives. The lock file lies in a folder held open (the one whose trust was
// checked); it is made private to the user (0600), never opened through a
// link, and refused when another user owns it, so that no one else can
// take the lock or choose what the open creates. A holder is waited for at
// most `wait`: one that keeps it longer fails the lock, and the caller goes
// on without it. While the file the lock guards (`guarded`, in the same
// folder) keeps changing, writers are taking turns and the wait goes on.
#include <chrono>
#include <string>

namespace clavo {

class FileLock {
 public:
  static constexpr std::chrono::milliseconds kWait{1000};

  FileLock(int folderFd, const std::string& name, const std::string& guarded, std::chrono::milliseconds wait = kWait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fd_ >= 0; }
  // Why the lock was not taken, as a sentence.
  const std::string& failure() const { return failure_; }

 private:
  bool open(int folderFd, const std::string& name);
  void waitForLock(int folderFd, const std::string& guarded, std::chrono::milliseconds wait);
  void fail(std::string why);

  int fd_ = -1;
  std::string failure_;
};

}  // namespace clavo
