#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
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
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> log;
  std::string written;
  size_t writesAllowed = SIZE_MAX;
  std::chrono::microseconds queued{0};
  bool present = true;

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

  bool waitForLog(size_t entries) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 60s, [&] { return log.size() >= entries; });
  }

  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return log;
  }
};

class FakeOutput : public PcmOutput {
 public:
  explicit FakeOutput(FakeDevice& device) : device_(device) {}
  ~FakeOutput() override { device_.note("close"); }

  bool write(const uint8_t* samples, size_t size) override {
    {
      std::unique_lock lock(device_.mutex);
      device_.changed.wait(lock, [&] { return device_.writesAllowed > 0; });
      --device_.writesAllowed;
      device_.written.append(reinterpret_cast<const char*>(samples), size);
    }
    device_.note("write " + std::to_string(size));
    return true;
  }
  std::chrono::microseconds queuedTime() override {
    std::lock_guard lock(device_.mutex);
    return device_.queued;
  }
  void discard() override { device_.note("discard"); }

 private:
  FakeDevice& device_;
};

PcmOutputOpener openerFor(FakeDevice& device) {
  return [&device](const PcmSound& sound) -> std::unique_ptr<PcmOutput> {
    if (!device.present) {
      device.note("no device");
      return nullptr;
    }
    device.note("open " + std::to_string(sound.sampleRate) + "Hz " + std::to_string(sound.samples.size()));
    return std::make_unique<FakeOutput>(device);
  };
}

}  // namespace

TEST(ThreadedSoundPlayer, WritesTheSamplesInSlicesThenLetsTheTailPlayOut) {
  FakeDevice device;
  ThreadedSoundPlayer player(openerFor(device));
  std::string image = pcmWave(1, 8000, 8, 400);  // 20 ms slices of 160 frames
  player.play(image);
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device.snapshot(), ElementsAre("open 8000Hz 400", "write 160", "write 160", "write 80", "close"));
  EXPECT_EQ(device.written, image.substr(image.size() - 400));
}

TEST(ThreadedSoundPlayer, ANewSoundCutsOffThePlayingOne) {
  FakeDevice device;
  device.allowWrites(0);
  ThreadedSoundPlayer player(openerFor(device));
  player.play(pcmWave(2, 44100, 16, 44100));  // a second of sound
  ASSERT_TRUE(device.waitForLog(1));          // opened, first write waiting
  player.play(pcmWave(1, 8000, 8, 100));
  device.allowWrites(SIZE_MAX);
  ASSERT_TRUE(device.waitForLog(7));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device.snapshot(), ElementsAre("open 44100Hz 176400", "write 3528", "discard", "close",
                                             "open 8000Hz 100", "write 100", "close"));
}

TEST(ThreadedSoundPlayer, StopCutsOffTheTailAndALaterSoundStillPlays) {
  FakeDevice device;
  device.queued = std::chrono::hours(1);
  ThreadedSoundPlayer player(openerFor(device));
  player.play(pcmWave(1, 8000, 8, 10));
  ASSERT_TRUE(device.waitForLog(2));  // written, now waiting for the tail
  player.stop();
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device.snapshot(), ElementsAre("open 8000Hz 10", "write 10", "discard", "close"));
  device.queued = std::chrono::microseconds(0);
  player.play(pcmWave(1, 8000, 8, 10));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_EQ(device.snapshot().size(), 7u);
}

TEST(ThreadedSoundPlayer, WithoutADeviceOrWithAnUnplayableImageNothingHappens) {
  FakeDevice device;
  device.present = false;
  ThreadedSoundPlayer player(openerFor(device));
  player.play(pcmWave(1, 8000, 8, 10));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  player.play("RIFF");
  player.play(pcmWave(1, 8000, 24, 10));
  ASSERT_TRUE(player.waitUntilIdle(60s));
  EXPECT_THAT(device.snapshot(), ElementsAre("no device"));
}

TEST(ThreadedSoundPlayer, DestroyingThePlayerCutsOffTheSound) {
  FakeDevice device;
  device.queued = std::chrono::hours(1);
  {
    ThreadedSoundPlayer player(openerFor(device));
    player.play(pcmWave(1, 8000, 8, 10));
    ASSERT_TRUE(device.waitForLog(2));
  }
  EXPECT_THAT(device.snapshot(), ElementsAre("open 8000Hz 10", "write 10", "discard", "close"));
}
