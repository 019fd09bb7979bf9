#pragma once
// SoundPlayer that plays on a worker thread of its own through a PcmOutput:
// play() parses the image and hands the samples over; the worker writes them
// in short slices so that a new sound or stop() cuts the playing one off.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "clavo/platform/PcmOutput.h"
#include "clavo/platform/SoundPlayer.h"

namespace clavo {

class ThreadedSoundPlayer : public SoundPlayer {
 public:
  explicit ThreadedSoundPlayer(PcmOutputOpener openOutput);
  ~ThreadedSoundPlayer() override;  // cuts off the sound and ends the worker

  void play(std::string_view wavImage) override;
  void stop() override;

  // Waits until the worker has nothing left to do (tests, shutdown).
  bool waitUntilIdle(std::chrono::milliseconds timeout);

  // Length of the slices samples are written in.
  static constexpr std::chrono::milliseconds kSlice{20};

 private:
  struct Sound;
  void run();
  void playOne(const Sound& sound, std::unique_lock<std::mutex>& lock);

  PcmOutputOpener openOutput_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<Sound> pending_;
  bool cut_ = false;   // the sound playing is to stop now
  bool busy_ = false;  // the worker is playing
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace clavo
