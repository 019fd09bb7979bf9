#pragma once
// Test double of SoundPlayer: keeps what it was asked to do.
#include <string>
#include <vector>

#include "clavo/platform/SoundPlayer.h"

namespace clavo {

class RecordingSoundPlayer : public SoundPlayer {
 public:
  struct Call {
    enum Kind { Play, Stop } kind;
    std::string image;  // the WAV image of a Play
  };

  void play(std::string_view wavImage) override { calls.push_back({Call::Play, std::string(wavImage)}); }
  void stop() override { calls.push_back({Call::Stop, {}}); }

  std::vector<Call> calls;
};

}  // namespace clavo
