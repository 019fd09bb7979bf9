#pragma once
// SoundPlayer on PulseAudio's simple API. Sounds play on a worker thread of
// the player; play() only hands the sound over.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "clavo/platform/SoundPlayer.h"

namespace clavo::pulse {

class PulseSoundPlayer final : public SoundPlayer {
 public:
  // `server` null: the default sound server (PULSE_SERVER, the user's).
  explicit PulseSoundPlayer(const char* server = nullptr);
  ~PulseSoundPlayer() override;  // cuts off the sound and ends the worker

  // Parses the image here (nothing playable: nothing happens) and hands a
  // copy of the samples to the worker, which cuts off the previous sound.
  // No sound server: the worker finds none and drops the sound quietly.
  void play(std::string_view wavImage) override;
  void stop() override;

  // Waits until the worker has nothing left to do (tests, shutdown).
  bool waitUntilIdle(std::chrono::milliseconds timeout);

 private:
  struct Sound;
  void run();
  void playOne(Sound& sound, std::unique_lock<std::mutex>& lock);

  std::string server_;
  bool useDefaultServer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<Sound> pending_;
  bool cut_ = false;       // the sound playing is to stop now
  bool busy_ = false;      // the worker is playing
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace clavo::pulse
