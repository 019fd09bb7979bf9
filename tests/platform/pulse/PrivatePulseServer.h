#pragma once
// A PulseAudio server of the test's own: its home, runtime and state
// folders in a temporary folder (a user's server is never touched), one
// null sink, reached through a socket of its own; stopped and removed when
// the object goes. A recorder reads the null sink's monitor, that is,
// everything played on the server.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Spawn.h"

namespace clavo::testing {

class PrivatePulseServer {
 public:
  static constexpr uint32_t kRate = 44100;  // the null sink's rate, mono

  PrivatePulseServer() {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / ("clavo-pulse-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "home");
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    const std::string socket = (dir_ / "native").string();
    server_ = "unix:" + socket;
    std::ofstream(dir_ / "server.pa") << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket
                                      << "\nload-module module-null-sink sink_name=clavo_null rate=" << kRate
                                      << " channels=1 format=s16le\nset-default-sink clavo_null\n";
    std::vector<std::string> env = {"HOME=" + (dir_ / "home").string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                                    "XDG_CONFIG_HOME=" + (dir_ / "home").string(), "PATH=/usr/bin:/bin"};
    std::vector<std::string> args = {"pulseaudio",      "--daemonize=no",   "--use-pid-file=no", "--exit-idle-time=-1",
                                     "--disable-shm=yes", "--log-target=stderr", "-n",
                                     "--file=" + (dir_ / "server.pa").string()};
    const std::string log = (dir_ / "server.log").string();
    pid_ = spawnProgram("pulseaudio", std::move(args), std::move(env), log, log);
    // Up once a recording stream can be opened on the monitor.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ && std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        break;
      }
      if (pa_simple* s = openRecording()) {
        pa_simple_free(s);
        up_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  ~PrivatePulseServer() {
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }

  bool up() const { return up_; }
  const char* server() const { return server_.c_str(); }
  std::string log() const {
    std::ifstream in(dir_ / "server.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A recording stream of the null sink's monitor: mono, 16 bits, kRate.
  pa_simple* openRecording() const {
    pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 1};
    pa_buffer_attr attr{uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(-1), uint32_t(kRate / 100 * 2)};
    int error = 0;
    return pa_simple_new(server_.c_str(), "clavo-test", PA_STREAM_RECORD, "clavo_null.monitor", "monitor", &spec,
                         nullptr, &attr, &error);
  }

 private:
  std::filesystem::path dir_;
  std::string server_;
  pid_t pid_ = 0;
  bool up_ = false;
};

// Records the monitor on a thread of its own from construction on.
class MonitorRecorder {
 public:
  explicit MonitorRecorder(const PrivatePulseServer& server) : stream_(server.openRecording()) {
    if (stream_) thread_ = std::thread([this] { run(); });
  }
  ~MonitorRecorder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_) pa_simple_free(stream_);
  }
  bool recording() const { return stream_ != nullptr; }
  std::vector<int16_t> samples() {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
  }

 private:
  void run() {
    std::vector<int16_t> block(PrivatePulseServer::kRate / 100);
    while (!stop_) {
      int error = 0;
      if (pa_simple_read(stream_, block.data(), block.size() * 2, &error) < 0) return;
      std::lock_guard<std::mutex> lock(mutex_);
      samples_.insert(samples_.end(), block.begin(), block.end());
    }
  }

  pa_simple* stream_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<int16_t> samples_;
};

}  // namespace clavo::testing
