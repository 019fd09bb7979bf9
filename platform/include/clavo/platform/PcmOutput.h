#pragma once
// A sound device stream that PCM samples are written to, as a sound backend
// opens it for one sound.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "clavo/platform/WaveFile.h"

namespace clavo {

class PcmOutput {
 public:
  virtual ~PcmOutput() = default;  // closing drops whatever has not played
  // Queues samples (whole frames); blocks while the device's buffer is full.
  // False when the device failed.
  virtual bool write(const uint8_t* samples, size_t size) = 0;
  // How long the samples queued so far still take to play.
  virtual std::chrono::microseconds queuedTime() = 0;
  // Drops the queued samples at once.
  virtual void discard() = 0;
};

// Opens a stream for the format of `sound`; null when there is no device to
// play on (no sound server).
using PcmOutputOpener = std::function<std::unique_ptr<PcmOutput>(const PcmSound& sound)>;

}  // namespace clavo
