#pragma once
// Plays the keyboard's key sound: a WAV file image held in memory.
#include <string_view>

namespace clavo {

class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;

  // Starts playing a copy of the WAV image and returns at once, without
  // waiting for the sound. A sound still playing is cut off. An image that
  // holds no playable PCM sound, or a system without sound output, plays
  // nothing and reports nothing.
  virtual void play(std::string_view wavImage) = 0;

  // Cuts off whatever is playing.
  virtual void stop() = 0;
};

}  // namespace clavo
