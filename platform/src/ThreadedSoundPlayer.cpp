#include "clavo/platform/ThreadedSoundPlayer.h"

#include <algorithm>
#include <string>

namespace clavo {

struct ThreadedSoundPlayer::Sound {
  std::string image;  // owns the bytes `pcm` points into
  PcmSound pcm;
};

ThreadedSoundPlayer::ThreadedSoundPlayer(PcmOutputOpener openOutput) : openOutput_(std::move(openOutput)) {
  worker_ = std::thread([this] { run(); });
}

ThreadedSoundPlayer::~ThreadedSoundPlayer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    cut_ = true;
    pending_.reset();
  }
  wake_.notify_all();
  worker_.join();
}

void ThreadedSoundPlayer::play(std::string_view wavImage) {
  if (!parseWave(wavImage)) return;
  auto sound = std::make_unique<Sound>();
  sound->image.assign(wavImage);
  sound->pcm = *parseWave(sound->image);
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(sound);
    cut_ = busy_;
  }
  wake_.notify_all();
}

void ThreadedSoundPlayer::stop() {
  {
    std::lock_guard lock(mutex_);
    pending_.reset();
    cut_ = busy_;
  }
  wake_.notify_all();
}

bool ThreadedSoundPlayer::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, timeout, [this] { return !pending_ && !busy_; });
}

void ThreadedSoundPlayer::run() {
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
// device is talked to.
void ThreadedSoundPlayer::playOne(const Sound& sound, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  std::unique_ptr<PcmOutput> output = openOutput_(sound.pcm);
  if (!output) {
    // No device: nothing to play, nothing to report.
    lock.lock();
    return;
  }
  const PcmSound& pcm = sound.pcm;
  size_t frame = pcm.frameSize();
  size_t framesPerSlice = std::max<size_t>(1, size_t(pcm.sampleRate) * kSlice.count() / 1000);
  size_t slice = framesPerSlice * frame;
  const auto* samples = reinterpret_cast<const uint8_t*>(pcm.samples.data());
  bool cut = false;
  for (size_t at = 0; at < pcm.samples.size() && !cut; at += slice) {
    if (!output->write(samples + at, std::min(slice, pcm.samples.size() - at))) break;
    std::lock_guard guard(mutex_);
    cut = cut_ || stopping_;
  }
  if (!cut) {
    // The tail still queued plays out unless a cut comes first; closing the
    // stream earlier would drop it.
    auto tail = output->queuedTime();
    lock.lock();
    wake_.wait_for(lock, tail, [this] { return cut_ || stopping_; });
    cut = cut_ || stopping_;
    lock.unlock();
  }
  if (cut) output->discard();
  output.reset();
  lock.lock();
}

}  // namespace clavo
