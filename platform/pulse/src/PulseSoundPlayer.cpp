#include "clavo/pulse/PulseSoundPlayer.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <string>

namespace clavo::pulse {

namespace {

class PulseOutput final : public PcmOutput {
 public:
  explicit PulseOutput(pa_simple* stream) : stream_(stream) {}
  ~PulseOutput() override { pa_simple_free(stream_); }

  bool write(const uint8_t* samples, size_t size) override {
    int error = 0;
    return pa_simple_write(stream_, samples, size, &error) >= 0;
  }

  std::chrono::microseconds queuedTime() override {
    int error = 0;
    pa_usec_t latency = pa_simple_get_latency(stream_, &error);
    if (latency == static_cast<pa_usec_t>(-1)) return std::chrono::microseconds(0);
    return std::chrono::microseconds(latency);
  }

  void discard() override {
    int error = 0;
    pa_simple_flush(stream_, &error);
  }

 private:
  pa_simple* stream_;
};

}  // namespace

std::unique_ptr<PcmOutput> openPulseOutput(const PcmSound& sound, const char* server) {
  pa_sample_spec spec{};
  spec.format = sound.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  spec.rate = sound.sampleRate;
  spec.channels = static_cast<uint8_t>(sound.channels);
  if (!pa_sample_spec_valid(&spec)) return nullptr;  // a rate the server cannot take
  // A short server buffer (a few write slices) keeps a cut sound from
  // lingering.
  size_t slice = pa_usec_to_bytes(std::chrono::microseconds(ThreadedSoundPlayer::kSlice).count(), &spec);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(4 * slice);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* stream =
      pa_simple_new(server, "Clavo", PA_STREAM_PLAYBACK, nullptr, "key sound", &spec, nullptr, &attr, &error);
  if (!stream) return nullptr;
  return std::make_unique<PulseOutput>(stream);
}

PulseSoundPlayer::PulseSoundPlayer(const char* server)
    : ThreadedSoundPlayer([server = std::string(server ? server : ""), useDefault = server == nullptr](
                              const PcmSound& sound) { return openPulseOutput(sound, useDefault ? nullptr : server.c_str()); }) {}

}  // namespace clavo::pulse
