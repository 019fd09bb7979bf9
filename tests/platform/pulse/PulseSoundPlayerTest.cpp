#include <gtest/gtest.h>

#include "WaveBuilder.h"
#include "clavo/pulse/PulseSoundPlayer.h"

using namespace clavo;
using namespace clavo::pulse;
using namespace clavo::testing;
using namespace std::chrono_literals;

namespace {
const char* kNoServer = "unix:/nonexistent/clavo-no-sound-server";
}

TEST(PulseSoundPlayer, WithoutASoundServerSoundsAreDroppedQuietly) {
  PulseSoundPlayer player(kNoServer);
  // A second of sound, then another cutting it off, then a stop.
  player.play(pcmWave(2, 44100, 16, 44100));
  player.play(pcmWave(1, 8000, 8, 800));
  EXPECT_TRUE(player.waitUntilIdle(10s));
  player.play(pcmWave(1, 22050, 16, 22050));
  player.stop();
  EXPECT_TRUE(player.waitUntilIdle(10s));
}

TEST(PulseSoundPlayer, UnplayableImagesAreNotEvenHandedToTheWorker) {
  PulseSoundPlayer player(kNoServer);
  for (std::string image : {std::string(), std::string("RIFF"), pcmWave(1, 8000, 24, 10),
                            riff(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + chunk("data", "ab", 0x7FFFFFFF))}) {
    player.play(image);
    EXPECT_TRUE(player.waitUntilIdle(0ms));
  }
}

TEST(PulseSoundPlayer, DestroyingThePlayerWhileASoundIsQueuedEndsCleanly) {
  for (int i = 0; i < 5; ++i) {
    PulseSoundPlayer player;  // the default server: none here (PULSE_SERVER)
    player.play(pcmWave(2, 48000, 16, 48000));
  }
}
