#pragma once
// What the tests of every file reader put under a file's name instead of a
// file: a FIFO, a link to /dev/zero, a folder, a link to itself and a sparse
// file of 4 GiB. And what a reading costs as the kernel counts it (the peak
// resident size, the bytes read, whether a reader waited for a FIFO's
// writer), none of which depends on the machine's speed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace clavo::testing {

#define CLAVO_NON_REGULAR_FILES(X)                                        \
  X(Fifo, "a FIFO", "Not a regular file: it is a FIFO")                   \
  X(DevZero, "a link to /dev/zero", "Not a regular file: it is a device") \
  X(Folder, "a folder", "Is a directory")                                 \
  X(LinkLoop, "a link to itself", "Too many levels of symbolic links")    \
  X(Sparse, "a sparse file of 4 GiB", "File too large")

enum class NonRegularFile {
#define CLAVO_NON_REGULAR_ENUM(name, what, reason) name,
  CLAVO_NON_REGULAR_FILES(CLAVO_NON_REGULAR_ENUM)
#undef CLAVO_NON_REGULAR_ENUM
};

inline constexpr NonRegularFile kNonRegularFiles[] = {
#define CLAVO_NON_REGULAR_LIST(name, what, reason) NonRegularFile::name,
    CLAVO_NON_REGULAR_FILES(CLAVO_NON_REGULAR_LIST)
#undef CLAVO_NON_REGULAR_LIST
};

struct NonRegularFileInfo {
  const char* what;
  // The start of the reason a reader gives for refusing it.
  const char* reason;
};

inline const NonRegularFileInfo& infoOf(NonRegularFile kind) {
  static const NonRegularFileInfo kInfo[] = {
#define CLAVO_NON_REGULAR_INFO(name, what, reason) {what, reason},
      CLAVO_NON_REGULAR_FILES(CLAVO_NON_REGULAR_INFO)
#undef CLAVO_NON_REGULAR_INFO
  };
  return kInfo[int(kind)];
}

// Puts the file of that kind under `path`, replacing what was there.
inline void makeNonRegularFile(NonRegularFile kind, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (kind) {
    case NonRegularFile::Fifo:
      ::mkfifo(path.c_str(), 0600);
      break;
    case NonRegularFile::DevZero:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case NonRegularFile::Folder:
      std::filesystem::create_directory(path);
      break;
    case NonRegularFile::LinkLoop:
      std::filesystem::create_symlink(path.filename(), path);
      break;
    case NonRegularFile::Sparse:
      std::ofstream(path).close();
      std::filesystem::resize_file(path, std::uintmax_t(4) << 30);
      break;
  }
}

// A field of a file under /proc/<process>/ ("self" for this process), in
// bytes: `unit` bytes for each unit the file counts in; -1 when the file or
// the field cannot be read.
inline long procField(const std::string& process, const char* file, const char* field, long unit = 1) {
  std::ifstream in("/proc/" + process + "/" + file);
  std::string line;
  const std::string name = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size())) * unit;
  return -1;
}

// The growth of this process's peak resident memory since it was made.
class PeakMemory {
 public:
  PeakMemory() {
    // Writing 5 sets the peak back to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = procField("self", "status", "VmRSS", 1024);
  }
  long growth() const { return procField("self", "status", "VmHWM", 1024) - start_; }

 private:
  long start_ = 0;
};

// The bytes a process has read through read() and its kin, from any file,
// device or pipe, as the kernel counts them; -1 when they cannot be read.
inline long bytesReadBy(pid_t pid) { return procField(std::to_string(pid), "io", "rchar"); }

// More than a program reads to start and to refuse what is no file (the
// checks' own reads included), less than a reader that reads a device up to
// the smallest limit of a kind of file (16 MiB).
inline constexpr long kReadNothingToSpeakOf = 8L << 20;

// The bytes this process has read since this was made (the most a long
// holds when the kernel does not say, so that a bound on it fails).
class BytesRead {
 public:
  BytesRead() : start_(bytesReadBy(::getpid())) {}
  long growth() const {
    const long now = bytesReadBy(::getpid());
    return start_ < 0 || now < 0 ? std::numeric_limits<long>::max() : now - start_;
  }

 private:
  long start_;
};

// Waits for a child process to end, at most `limit`; its exit status and
// peak resident memory (as the kernel counted it) when it did.
struct Ended {
  bool ended = false;
  int status = 0;
  long peakBytes = 0;
};
inline Ended waitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    rusage usage{};
    const pid_t r = ::wait4(pid, &status, WNOHANG, &usage);
    if (r == pid) return {true, status, usage.ru_maxrss * 1024};
    if (r < 0 || std::chrono::steady_clock::now() > deadline) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A reader that waits for a FIFO's writer would hang the test: from `after`
// on, and again every `after` until this goes, this opens the FIFO for
// writing once, so each waiting reader goes on and the test fails instead.
// The open succeeds only while a reader has the FIFO open, and a reader
// that refuses a FIFO never opens it: rescued() says a reader was waiting,
// however slow or fast the machine. Only a FIFO is opened: what else lies
// under the name (a link to a device, a folder) is left alone, so that a
// slow reader of it is never taken for one that waits.
class FifoRescue {
 public:
  explicit FifoRescue(std::filesystem::path fifo, std::chrono::milliseconds after = std::chrono::seconds(5))
      : thread_([this, fifo = std::move(fifo), after] {
          std::unique_lock lock(mutex_);
          while (!done_.wait_for(lock, after, [this] { return finished_; })) {
            if (openedFifo(fifo)) rescued_ = true;
            ++looks_;
          }
        }) {}
  bool rescued() const { return rescued_; }
  // How many times it has looked for a waiting reader.
  int looks() const { return looks_; }
  ~FifoRescue() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }
  FifoRescue(const FifoRescue&) = delete;
  FifoRescue& operator=(const FifoRescue&) = delete;

 private:
  // Opens the FIFO under `path` for writing and closes it again; false
  // when no reader has it open or the name holds no FIFO (a link is not
  // followed, and what was opened is checked to be a FIFO).
  static bool openedFifo(const std::filesystem::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool fifo = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
    ::close(fd);
    return fifo;
  }

  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> rescued_{false};
  std::atomic<int> looks_{0};
  std::thread thread_;
};

}  // namespace clavo::testing
