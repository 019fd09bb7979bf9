#pragma once
// What the tests of every file reader put under a file's name instead of a
// file: a FIFO, a link to /dev/zero, a folder, a link to itself and a sparse
// file of 4 GiB. And the memory a reading takes, as the kernel counts it
// (the peak resident size), which does not depend on the machine's speed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace clavo::testing {

#define CLAVO_SPECIAL_FILES(X)                                                                      \
  X(Fifo, "a FIFO", "Not a regular file: it is a FIFO")                                              \
  X(DevZero, "a link to /dev/zero", "Not a regular file: it is a device")                            \
  X(Folder, "a folder", "Is a directory")                                                            \
  X(LinkLoop, "a link to itself", "Too many levels of symbolic links")                               \
  X(Sparse, "a sparse file of 4 GiB", "File too large")

enum class SpecialFile {
#define CLAVO_SPECIAL_ENUM(name, what, reason) name,
  CLAVO_SPECIAL_FILES(CLAVO_SPECIAL_ENUM)
#undef CLAVO_SPECIAL_ENUM
};

inline constexpr SpecialFile kSpecialFiles[] = {
#define CLAVO_SPECIAL_LIST(name, what, reason) SpecialFile::name,
    CLAVO_SPECIAL_FILES(CLAVO_SPECIAL_LIST)
#undef CLAVO_SPECIAL_LIST
};

struct SpecialFileInfo {
  const char* what;
  // The start of the reason a reader gives for refusing it.
  const char* reason;
};

inline const SpecialFileInfo& infoOf(SpecialFile kind) {
  static const SpecialFileInfo kInfo[] = {
#define CLAVO_SPECIAL_INFO(name, what, reason) {what, reason},
      CLAVO_SPECIAL_FILES(CLAVO_SPECIAL_INFO)
#undef CLAVO_SPECIAL_INFO
  };
  return kInfo[int(kind)];
}

// Puts the special file under `path`, replacing what was there.
inline void makeSpecialFile(SpecialFile kind, const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
  switch (kind) {
    case SpecialFile::Fifo:
      ::mkfifo(path.c_str(), 0600);
      break;
    case SpecialFile::DevZero:
      std::filesystem::create_symlink("/dev/zero", path);
      break;
    case SpecialFile::Folder:
      std::filesystem::create_directory(path);
      break;
    case SpecialFile::LinkLoop:
      std::filesystem::create_symlink(path.filename(), path);
      break;
    case SpecialFile::Sparse:
      std::ofstream(path).close();
      std::filesystem::resize_file(path, std::uintmax_t(4) << 30);
      break;
  }
}

inline long statusField(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string name = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size())) * 1024;
  return 0;
}

// The growth of this process's peak resident memory since it was made.
class PeakMemory {
 public:
  PeakMemory() {
    // Writing 5 sets the peak back to what is resident now.
    std::ofstream("/proc/self/clear_refs") << "5";
    start_ = statusField("VmRSS");
  }
  long growth() const { return statusField("VmHWM") - start_; }

 private:
  long start_ = 0;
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

// A reader that waits for a FIFO's writer would hang the test: after the
// deadline this opens the FIFO for writing once, so the reader goes on and
// the test fails instead. The open succeeds only while a reader has the
// FIFO open: rescued() says a reader was waiting, however slow the machine.
class FifoRescue {
 public:
  FifoRescue(std::filesystem::path fifo, std::chrono::seconds after)
      : thread_([this, fifo = std::move(fifo), after] {
          std::unique_lock lock(mutex_);
          if (done_.wait_for(lock, after, [this] { return finished_; })) return;
          const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) {
            rescued_ = true;
            ::close(fd);
          }
        }) {}
  bool rescued() const { return rescued_; }
  ~FifoRescue() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> rescued_{false};
  std::thread thread_;
};

}  // namespace clavo::testing
