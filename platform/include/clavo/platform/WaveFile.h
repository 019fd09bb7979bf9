#pragma once
// Reader of RIFF/WAVE images holding uncompressed PCM sound: 8-bit unsigned
// or 16-bit signed little-endian samples, mono or stereo, any sample rate.
#include <cstdint>
#include <optional>
#include <string_view>

namespace clavo {

struct PcmSound {
  uint16_t channels = 0;       // 1 or 2
  uint32_t sampleRate = 0;     // frames per second, above 0
  uint16_t bitsPerSample = 0;  // 8 or 16
  // The sample bytes inside the image that was parsed (whole frames only);
  // valid as long as that image is.
  std::string_view samples;

  uint32_t frameSize() const { return uint32_t(channels) * bitsPerSample / 8; }
};

// The sound of a WAV image, or nothing when there is nothing to play: not a
// RIFF/WAVE image, no format or no data chunk, a chunk whose size runs past
// the end of the image (or of the RIFF chunk), a format other than the PCM
// variants above, or no whole sample frame. Never reads outside `image`.
std::optional<PcmSound> parseWave(std::string_view image);

}  // namespace clavo
