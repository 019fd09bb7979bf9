#include "clavo/pulse/PulseSoundPlayer.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <vector>

#include "clavo/platform/WaveFile.h"

namespace clavo::pulse {

namespace {
// Written in slices this long, so that a cut takes effect quickly.
constexpr uint32_t kSliceMs = 20;
}  // namespace

struct PulseSoundPlayer::Sound {
  pa_sample_spec spec{};
  std::vector<uint8_t> samples;
};

PulseSoundPlayer::PulseSoundPlayer(const char* server)
    : server_(server ? server : ""), useDefaultServer_(server == nullptr) {
  worker_ = std::thread([this] { run(); });
}

PulseSoundPlayer::~PulseSoundPlayer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    cut_ = true;
    pending_.reset();
  }
  wake_.notify_all();
  worker_.join();
}

void PulseSoundPlayer::play(std::string_view wavImage) {
  std::optional<PcmSound> pcm = parseWave(wavImage);
  if (!pcm) return;
  auto sound = std::make_unique<Sound>();
  sound->spec.format = pcm->bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  sound->spec.rate = pcm->sampleRate;
  sound->spec.channels = static_cast<uint8_t>(pcm->channels);
  if (!pa_sample_spec_valid(&sound->spec)) return;  // a rate the server cannot take
  sound->samples.assign(pcm->samples.begin(), pcm->samples.end());
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(sound);
    cut_ = busy_;
  }
  wake_.notify_all();
}

void PulseSoundPlayer::stop() {
  {
    std::lock_guard lock(mutex_);
    pending_.reset();
    cut_ = busy_;
  }
  wake_.notify_all();
}

bool PulseSoundPlayer::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, timeout, [this] { return !pending_ && !busy_; });
}

void PulseSoundPlayer::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || pending_; });
    if (stopping_) return;
    std::unique_ptr<Sound> sound = std::move(pending_);
    busy_ = true;
    cut_ = false;
    playOne(*sound, lock);
    busy_ = false;
    wake_.notify_all();
  }
}

// Called and returning with the lock held; the lock is let go while the
// server is talked to.
void PulseSoundPlayer::playOne(Sound& sound, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  size_t frame = pa_frame_size(&sound.spec);
  size_t slice = std::max<size_t>(frame, pa_usec_to_bytes(kSliceMs * 1000, &sound.spec) / frame * frame);
  // A short server buffer keeps a cut sound from lingering.
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(4 * slice);
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(useDefaultServer_ ? nullptr : server_.c_str(), "Clavo", PA_STREAM_PLAYBACK,
                                    nullptr, "key sound", &sound.spec, nullptr, &attr, &error);
  if (!stream) {
    // No sound server: nothing to play, nothing to report.
    lock.lock();
    return;
  }
  bool cut = false;
  for (size_t at = 0; at < sound.samples.size() && !cut; at += slice) {
    size_t n = std::min(slice, sound.samples.size() - at);
    if (pa_simple_write(stream, sound.samples.data() + at, n, &error) < 0) break;
    std::lock_guard guard(mutex_);
    cut = cut_ || stopping_;
  }
  if (!cut) {
    // The tail still in the server's buffer plays out unless a cut comes
    // first; freeing the stream earlier would drop it.
    pa_usec_t latency = pa_simple_get_latency(stream, &error);
    lock.lock();
    if (latency != static_cast<pa_usec_t>(-1))
      wake_.wait_for(lock, std::chrono::microseconds(latency), [this] { return cut_ || stopping_; });
    cut = cut_ || stopping_;
    lock.unlock();
  }
  if (cut) pa_simple_flush(stream, &error);
  pa_simple_free(stream);
  lock.lock();
}

}  // namespace clavo::pulse
