#pragma once
// SoundPlayer on PulseAudio's simple API, playing on a worker thread.
#include <chrono>
#include <memory>

#include "clavo/platform/PcmOutput.h"
#include "clavo/platform/ThreadedSoundPlayer.h"

namespace clavo::pulse {

// Opens a playback stream on the sound server (null: the default one, from
// PULSE_SERVER or the user's session); null when no server answers or it
// cannot take the format.
std::unique_ptr<PcmOutput> openPulseOutput(const PcmSound& sound, const char* server = nullptr);

// The most of a sound queued on the server ahead of playing.
inline constexpr std::chrono::milliseconds kDeepest{2000};

class PulseSoundPlayer final : public ThreadedSoundPlayer {
 public:
  // No sound server: sounds are dropped quietly, play() never waits.
  explicit PulseSoundPlayer(const char* server = nullptr);
};

}  // namespace clavo::pulse
