#pragma once
// SoundPlayer that plays on a worker thread of its own through a PcmOutput:
// play() parses the image and hands the samples over; the worker writes them
// in short slices so that a new sound or stop() cuts the playing one off.
// A device that never answers (a sound server that is stopped, or accepts
// and stays silent) holds up only the worker: the player's end waits for it
// briefly and then leaves it behind, so the program still ends.
#include <chrono>
#include <memory>
#include <string_view>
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
  // How often the worker waits for the tail the device still holds.
  static constexpr int kTailRounds = 4;
  // How long the end waits for a worker held up by its device.
  static constexpr std::chrono::milliseconds kEndWait{300};

 private:
  struct Sound;
  struct State;  // shared with the worker, which may outlive the player
  static void run(const std::shared_ptr<State>& state);
  static void playOne(State& state, const Sound& sound);

  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace clavo
