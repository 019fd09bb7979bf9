/*
 * Checks that RecordingInputSink stores each send as its own entry in calls, in order, while
 * allRecords joins them into one list. Also checks that RecordingSoundPlayer logs play and stop
 * calls, keeping the image it was given.
 */
#include <gtest/gtest.h>

#include "clavo/platform/RecordingInputSink.h"
#include "clavo/platform/RecordingSoundPlayer.h"

using namespace clavo;

// The fakes the model's tests rely on keep calls apart and in order.
TEST(PlatformFakes, RecordingInputSinkKeepsEachCallsRecords) {
  RecordingInputSink sink;
  InputSink& asSink = sink;
  InputRecords click(2);
  click[0].wVk = 'A';
  click[1].wVk = 'A';
  click[1].dwFlags = KEYEVENTF_KEYUP;
  asSink.send(click);
  asSink.send(std::span(click).first(1));
  ASSERT_EQ(sink.calls.size(), 2u);
  EXPECT_EQ(sink.calls[0], click);
  EXPECT_EQ(sink.calls[1].size(), 1u);
  EXPECT_EQ(sink.allRecords().size(), 3u);
}

TEST(PlatformFakes, RecordingSoundPlayerKeepsACopyOfEachImage) {
  RecordingSoundPlayer player;
  {
    // The string is destroyed before the checks run, so a matching calls[0].image shows the player
    // kept its own copy.
    std::string image = "RIFF....WAVE";
    player.play(image);
  }
  player.stop();
  ASSERT_EQ(player.calls.size(), 2u);
  EXPECT_EQ(player.calls[0].kind, RecordingSoundPlayer::Call::Play);
  EXPECT_EQ(player.calls[0].image, "RIFF....WAVE");
  EXPECT_EQ(player.calls[1].kind, RecordingSoundPlayer::Call::Stop);
}
