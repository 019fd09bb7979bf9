#include "clavo/pulse/PulseSoundPlayer.h"

#include <dlfcn.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <string>
#include <type_traits>

namespace clavo::pulse {

namespace {

// The entry points of the PulseAudio client library, looked up once when
// the first sound is opened; all null when the library is not installed.
struct PulseLibrary {
  decltype(&::pa_simple_new) simpleNew = nullptr;
  decltype(&::pa_simple_free) simpleFree = nullptr;
  decltype(&::pa_simple_write) simpleWrite = nullptr;
  decltype(&::pa_simple_get_latency) simpleGetLatency = nullptr;
  decltype(&::pa_simple_flush) simpleFlush = nullptr;
  decltype(&::pa_usec_to_bytes) usecToBytes = nullptr;
  decltype(&::pa_sample_spec_valid) sampleSpecValid = nullptr;

  bool loaded() const {
    return simpleNew && simpleFree && simpleWrite && simpleGetLatency && simpleFlush && usecToBytes && sampleSpecValid;
  }

  static const PulseLibrary& get() {
    static const PulseLibrary library = [] {
      PulseLibrary l;
      // Kept loaded for the rest of the program.
      void* handle = dlopen("libpulse-simple.so.0", RTLD_NOW | RTLD_LOCAL);
      if (!handle) return l;
      const auto find = [handle](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
      };
      find(l.simpleNew, "pa_simple_new");
      find(l.simpleFree, "pa_simple_free");
      find(l.simpleWrite, "pa_simple_write");
      find(l.simpleGetLatency, "pa_simple_get_latency");
      find(l.simpleFlush, "pa_simple_flush");
      find(l.usecToBytes, "pa_usec_to_bytes");
      find(l.sampleSpecValid, "pa_sample_spec_valid");
      return l;
    }();
    return library;
  }
};

class PulseOutput final : public PcmOutput {
 public:
  explicit PulseOutput(pa_simple* stream) : stream_(stream) {}
  ~PulseOutput() override { lib().simpleFree(stream_); }

  bool write(const uint8_t* samples, size_t size) override {
    int error = 0;
    return lib().simpleWrite(stream_, samples, size, &error) >= 0;
  }

  std::chrono::microseconds queuedTime() override {
    int error = 0;
    pa_usec_t latency = lib().simpleGetLatency(stream_, &error);
    if (latency == static_cast<pa_usec_t>(-1)) return std::chrono::microseconds(0);
    return std::chrono::microseconds(latency);
  }

  void discard() override {
    int error = 0;
    lib().simpleFlush(stream_, &error);
  }

 private:
  static const PulseLibrary& lib() { return PulseLibrary::get(); }
  pa_simple* stream_;
};

}  // namespace

std::unique_ptr<PcmOutput> openPulseOutput(const PcmSound& sound, const char* server) {
  const PulseLibrary& lib = PulseLibrary::get();
  if (!lib.loaded()) return nullptr;  // no PulseAudio client: silence
  pa_sample_spec spec{};
  spec.format = sound.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  spec.rate = sound.sampleRate;
  spec.channels = static_cast<uint8_t>(sound.channels);
  if (!lib.sampleSpecValid(&spec)) return nullptr;  // a rate the server cannot take
  // The whole sound, up to kDeepest, is queued on the server as it is
  // written, and playing starts once it all is: a worker that a loaded
  // machine holds up cannot let the stream run dry. A cut flushes the
  // server's queue, so the depth does not make it late.
  const size_t slice = lib.usecToBytes(std::chrono::microseconds(ThreadedSoundPlayer::kSlice).count(), &spec);
  const size_t deepest = lib.usecToBytes(std::chrono::microseconds(kDeepest).count(), &spec);
  const size_t frame = sound.frameSize();
  const size_t soundBytes = frame > 0 ? sound.samples.size() / frame * frame : 0;
  const size_t depth = std::min(std::max(soundBytes, 4 * slice), deepest);
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(depth);
  attr.prebuf = static_cast<uint32_t>(std::max(std::min(soundBytes, depth), frame));
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* stream =
      lib.simpleNew(server, "Clavo", PA_STREAM_PLAYBACK, nullptr, "key sound", &spec, nullptr, &attr, &error);
  if (!stream) return nullptr;
  return std::make_unique<PulseOutput>(stream);
}

PulseSoundPlayer::PulseSoundPlayer(const char* server)
    : ThreadedSoundPlayer([server = std::string(server ? server : ""), useDefault = server == nullptr](
                              const PcmSound& sound) { return openPulseOutput(sound, useDefault ? nullptr : server.c_str()); }) {}

}  // namespace clavo::pulse
