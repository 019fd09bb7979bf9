#include "clavo/platform/ThreadedSoundPlayer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>

namespace clavo {

struct ThreadedSoundPlayer::Sound {
  std::string image;  // owns the bytes `pcm` points into
  PcmSound pcm;
};

struct ThreadedSoundPlayer::State {
  explicit State(PcmOutputOpener opener) : openOutput(std::move(opener)) {}
  PcmOutputOpener openOutput;
  std::mutex mutex;
  std::condition_variable wake;
  std::unique_ptr<Sound> pending;
  bool cut = false;       // the sound playing is to stop now
  bool busy = false;      // the worker is playing
  bool stopping = false;  // the player ends
  bool finished = false;  // the worker has returned
};

ThreadedSoundPlayer::ThreadedSoundPlayer(PcmOutputOpener openOutput)
    : state_(std::make_shared<State>(std::move(openOutput))) {
  worker_ = std::thread([state = state_] { run(state); });
}

ThreadedSoundPlayer::~ThreadedSoundPlayer() {
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->cut = true;
  state_->pending.reset();
  state_->wake.notify_all();
  const bool finished = state_->wake.wait_for(lock, kEndWait, [this] { return state_->finished; });
  lock.unlock();
  // A worker still waiting on its device keeps the state it shares and
  // ends on its own, if ever.
  if (finished)
    worker_.join();
  else
    worker_.detach();
}

void ThreadedSoundPlayer::play(std::string_view wavImage) {
  if (!parseWave(wavImage)) return;
  auto sound = std::make_unique<Sound>();
  sound->image.assign(wavImage);
  sound->pcm = *parseWave(sound->image);
  {
    std::lock_guard lock(state_->mutex);
    state_->pending = std::move(sound);
    state_->cut = state_->busy;
  }
  state_->wake.notify_all();
}

void ThreadedSoundPlayer::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->pending.reset();
    state_->cut = state_->busy;
  }
  state_->wake.notify_all();
}

bool ThreadedSoundPlayer::waitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->wake.wait_for(lock, timeout, [this] { return !state_->pending && !state_->busy; });
}

void ThreadedSoundPlayer::run(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mutex);
  while (true) {
    state->wake.wait(lock, [&] { return state->stopping || state->pending; });
    if (state->stopping) break;
    std::unique_ptr<Sound> sound = std::move(state->pending);
    state->busy = true;
    state->cut = false;
    lock.unlock();
    playOne(*state, *sound);
    lock.lock();
    state->busy = false;
    state->wake.notify_all();
  }
  state->finished = true;
  state->wake.notify_all();
}

// Runs without the lock: the device may take its time.
void ThreadedSoundPlayer::playOne(State& state, const Sound& sound) {
  auto cutNow = [&] {
    std::lock_guard guard(state.mutex);
    return state.cut || state.stopping;
  };
  std::unique_ptr<PcmOutput> output = state.openOutput(sound.pcm);
  if (!output) return;  // no device: nothing to play, nothing to report
  const PcmSound& pcm = sound.pcm;
  size_t frame = pcm.frameSize();
  size_t framesPerSlice = std::max<size_t>(1, size_t(pcm.sampleRate) * kSlice.count() / 1000);
  size_t slice = framesPerSlice * frame;
  const auto* samples = reinterpret_cast<const uint8_t*>(pcm.samples.data());
  bool cut = cutNow();
  for (size_t at = 0; at < pcm.samples.size() && !cut; at += slice) {
    if (!output->write(samples + at, std::min(slice, pcm.samples.size() - at))) break;
    cut = cutNow();
  }
  // The tail still queued plays out unless a cut comes first; closing the
  // stream earlier would drop it. A device that a loaded machine holds up
  // plays later than it said: what it still holds then is waited for too,
  // a few times at most.
  for (int round = 0; round < kTailRounds && !cut; ++round) {
    const auto tail = output->queuedTime();
    if (tail <= std::chrono::microseconds(0)) break;
    std::unique_lock lock(state.mutex);
    cut = state.wake.wait_for(lock, tail, [&] { return state.cut || state.stopping; });
  }
  if (cut) output->discard();
}

}  // namespace clavo
