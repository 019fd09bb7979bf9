/*
 * Tests that PulseSoundPlayer stays quiet when no sound server can be reached: openPulseOutput
 * returns null, play drops the sound, and waitUntilIdle still returns true.
 */
#include <gtest/gtest.h>

#include "WaveBuilder.h"
#include "clavo/pulse/PulseSoundPlayer.h"

using namespace clavo;
using namespace clavo::pulse;
using namespace clavo::testing;
using namespace std::chrono_literals;

namespace {
// A socket path that does not exist, so every connection fails.
const char* kNoServer = "unix:/nonexistent/clavo-no-sound-server";
}

TEST(PulseSoundPlayer, WithoutASoundServerThereIsNoOutputAndSoundsAreDroppedQuietly) {
  std::string image = pcmWave(2, 44100, 16, 44100);
  EXPECT_EQ(openPulseOutput(*parseWave(image), kNoServer), nullptr);
  PulseSoundPlayer player(kNoServer);
  player.play(image);
  player.play(pcmWave(1, 8000, 8, 800));
  EXPECT_TRUE(player.waitUntilIdle(60s));
}

TEST(PulseSoundPlayer, TheDefaultServerMissingIsJustAsQuiet) {
  // PULSE_SERVER points nowhere in this test's environment.
  for (int i = 0; i < 3; ++i) {
    PulseSoundPlayer player;
    player.play(pcmWave(2, 48000, 16, 48000));
  }
}

TEST(PulseSoundPlayer, RatesTheServerCannotTakeGiveNoOutput) {
  std::string image = pcmWave(1, 8000, 8, 10);
  PcmSound sound = *parseWave(image);
  // A rate far above anything a stream accepts, so no output is opened.
  sound.sampleRate = 100000000;
  EXPECT_EQ(openPulseOutput(sound, kNoServer), nullptr);
}
