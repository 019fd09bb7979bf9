/*
 * Tests a player that plays PCM wave images on a worker thread, against a fake device that logs
 * each open, write, discard and close and holds writes until the test lets them through. openerFor
 * hands the player an opener that returns a FakeOutput sharing one FakeDevice, so the test steers
 * writes, queued time and openability from its own thread while the worker holds the output. Each
 * test waits on the log through the device's condition variable and then compares the whole log,
 * so both the order of the calls and their count are checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <thread>
#include <mutex>

#include "WaveBuilder.h"
#include "clavo/platform/ThreadedSoundPlayer.h"

using namespace clavo;
using namespace clavo::testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;

namespace {

// A sound device whose writes wait for the test to let them through, and
// which logs what the player does with it.
struct FakeDevice {
  // Guards every field below; changed is notified on each change, so waiters in write,
  // waitUntilOpenable and waitForLog recheck their conditions.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> log;
  std::string written;
  // Writes that may still pass: FakeOutput::write takes one permit per call, SIZE_MAX lets all
  // through and 0 holds the next write until allowWrites raises it.
  size_t writesAllowed = SIZE_MAX;
  // What queuedTime reports: one hour keeps the player waiting for the tail to play out, zero lets
  // it finish at once.
  std::chrono::microseconds queued{0};
  bool present = true;
  bool openable = true;  // false: opening waits, as on a server that is stopped

  void waitUntilOpenable() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return openable; });
  }
  void setOpenable(bool value) {
    std::lock_guard lock(mutex);
    openable = value;
    changed.notify_all();
  }

  void note(std::string entry) {
    std::lock_guard lock(mutex);
    log.push_back(std::move(entry));
    changed.notify_all();
  }

  void allowWrites(size_t n) {
    std::lock_guard lock(mutex);
    writesAllowed = n;
    changed.notify_all();
  }

  // Gives false once 60 s pass with fewer entries, so a player that hangs fails an assertion
  // instead of hanging the test.
  bool waitForLog(size_t entries) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 60s, [&] { return log.size() >= entries; });
  }

  // Copies under the lock, since a worker may still be appending.
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return log;
  }
};

class FakeOutput : public PcmOutput {
 public:
  // d_ is bound through device_, which works because device_ is declared first and so is
  // initialised first.
  explicit FakeOutput(std::shared_ptr<FakeDevice> device) : device_(std::move(device)), d_(*device_) {}
  // Logged from the destructor, so "close" marks the moment the player destroys its output.
  ~FakeOutput() override { d_.note("close"); }

  // Takes a permit and records the bytes under the lock, then logs only after the lock is
  // released, because note locks the same non-recursive mutex.
  bool write(const uint8_t* samples, size_t size) override {
    {
      std::unique_lock lock(d_.mutex);
      d_.changed.wait(lock, [&] { return d_.writesAllowed > 0; });
      --d_.writesAllowed;
      d_.written.append(reinterpret_cast<const char*>(samples), size);
    }
    d_.note("write " + std::to_string(size));
    return true;
  }
  std::chrono::microseconds queuedTime() override {
    std::lock_guard lock(d_.mutex);
    return d_.queued;
  }
  // Only logs; the bytes already in written stay.
  void discard() override { d_.note("discard"); }

 private:
  std::shared_ptr<FakeDevice> device_;  // a worker left behind keeps it
  FakeDevice& d_;
};

// The opener blocks while the device is not openable and gives nullptr when there is no device.
// Otherwise it logs the rate and the byte count of the samples, e.g. 44100 stereo 16-bit frames
// are 176400 bytes.
PcmOutputOpener openerFor(const std::shared_ptr<FakeDevice>& device) {
  return [device](const PcmSound& sound) -> std::unique_ptr<PcmOutput> {
    device->waitUntilOpenable();
    if (!device->present) {
      device->note("no device");
      return nullptr;
    }
    device->note("open " + std::to_string(sound.sampleRate) + "Hz " + std::to_string(sound.samples.size()));
    return std::make_unique<FakeOutput>(device);
  };
}

}  // namespace

// 400 mono 8-bit frames are 400 bytes; 20 ms at 8000 Hz is 160 frames, so the slices are 160, 160
// and 80.
TEST(ThreadedSoundPlayer, WritesTheSamplesInSlicesThenLetsTheTailPlayOut) {
  auto device = std::make_shared<FakeDevice>();
  ThreadedSoundPlayer player(openerFor(device));
  std::string image = pcmWave(1, 8000, 8, 400);  // 20 ms slices of 160 frames
  player.play(image);
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device->snapshot(), ElementsAre("open 8000Hz 400", "write 160", "write 160", "write 80", "close"));
  // The data chunk comes last and has an even size, so the samples are the image's last 400 bytes.
  EXPECT_EQ(device->written, image.substr(image.size() - 400));
}

// The first slice is 20 ms of 44100 Hz stereo 16-bit: 882 frames of 4 bytes, 3528 bytes.
TEST(ThreadedSoundPlayer, ANewSoundCutsOffThePlayingOne) {
  auto device = std::make_shared<FakeDevice>();
  device->allowWrites(0);
  ThreadedSoundPlayer player(openerFor(device));
  player.play(pcmWave(2, 44100, 16, 44100));  // a second of sound
  ASSERT_TRUE(device->waitForLog(1));          // opened, first write waiting
  player.play(pcmWave(1, 8000, 8, 100));
  device->allowWrites(SIZE_MAX);
  // Seven entries is the full expected log below.
  ASSERT_TRUE(device->waitForLog(7));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device->snapshot(), ElementsAre("open 44100Hz 176400", "write 3528", "discard", "close",
                                             "open 8000Hz 100", "write 100", "close"));
}

// An hour of queued time holds the player in the tail, so only stop can end that sound.
TEST(ThreadedSoundPlayer, StopCutsOffTheTailAndALaterSoundStillPlays) {
  auto device = std::make_shared<FakeDevice>();
  device->queued = std::chrono::hours(1);
  ThreadedSoundPlayer player(openerFor(device));
  player.play(pcmWave(1, 8000, 8, 10));
  ASSERT_TRUE(device->waitForLog(2));  // written, now waiting for the tail
  player.stop();
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device->snapshot(), ElementsAre("open 8000Hz 10", "write 10", "discard", "close"));
  device->queued = std::chrono::microseconds(0);
  player.play(pcmWave(1, 8000, 8, 10));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  // Four entries from the first sound, then open, write and close from the second.
  EXPECT_EQ(device->snapshot().size(), 7u);
}

// Only one "no device" is expected, so the cut-short image and the 24-bit image never reach the
// opener.
TEST(ThreadedSoundPlayer, WithoutADeviceOrWithAnUnplayableImageNothingHappens) {
  auto device = std::make_shared<FakeDevice>();
  device->present = false;
  ThreadedSoundPlayer player(openerFor(device));
  player.play(pcmWave(1, 8000, 8, 10));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  player.play("RIFF");
  player.play(pcmWave(1, 8000, 24, 10));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device->snapshot(), ElementsAre("no device"));
}

TEST(ThreadedSoundPlayer, DestroyingThePlayerCutsOffTheSound) {
  auto device = std::make_shared<FakeDevice>();
  device->queued = std::chrono::hours(1);
  {
    ThreadedSoundPlayer player(openerFor(device));
    player.play(pcmWave(1, 8000, 8, 10));
    ASSERT_TRUE(device->waitForLog(2));
  }
  // Open and write came before the scope ended; discard and close must follow the destruction.
  ASSERT_TRUE(device->waitForLog(4));
  EXPECT_THAT(device->snapshot(), ElementsAre("open 8000Hz 10", "write 10", "discard", "close"));
}

// A sound server that is stopped, or accepts and never answers, holds the
// worker in the device for good: the player's end, and with it the
// program's, does not wait for it.
TEST(ThreadedSoundPlayer, ADeviceThatNeverAnswersDoesNotHoldUpTheEnd) {
  struct Case {
    const char* name;
    bool inOpen;  // else in the first write
  };
  // Once the worker is held in the opener by openable false, once in the first write by zero
  // permits.
  for (const Case c : {Case{"opening", true}, Case{"writing", false}}) {
    SCOPED_TRACE(c.name);
    auto device = std::make_shared<FakeDevice>();
    if (c.inOpen) device->setOpenable(false);
    if (!c.inOpen) device->allowWrites(0);
    auto player = std::make_unique<ThreadedSoundPlayer>(openerFor(device));
    player->play(pcmWave(1, 8000, 8, 400));
    player->play(pcmWave(1, 8000, 8, 400));  // a key pressed meanwhile costs no wait
    std::promise<void> ended;
    // The player is reset on another thread, so this thread can bound the wait at 60 s instead of
    // hanging if the destructor blocks.
    std::thread end([&] {
      player.reset();
      ended.set_value();
    });
    EXPECT_EQ(ended.get_future().wait_for(60s), std::future_status::ready);
    // The device answers at last: the worker left behind ends on its own.
    device->setOpenable(true);
    // Releases the held write too, so the worker left behind ends; join then waits for the
    // resetting thread.
    device->allowWrites(SIZE_MAX);
    end.join();
  }
}
