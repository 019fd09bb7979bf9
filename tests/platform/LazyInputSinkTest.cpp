#include <gtest/gtest.h>

#include "clavo/platform/LazyInputSink.h"
#include "clavo/platform/RecordingInputSink.h"

using namespace clavo;

namespace {

InputRecords click() {
  InputRecords records(2);
  records[0].wVk = 'A';
  records[1].wVk = 'A';
  records[1].dwFlags = KEYEVENTF_KEYUP;
  return records;
}

}  // namespace

// The real sink is opened once, by prepare or by the first keystroke,
// whichever comes first, and then gets every record.
TEST(LazyInputSink, OpensOnceByPrepareOrTheFirstSendAndForwards) {
  for (bool prepared : {false, true}) {
    int opens = 0;
    RecordingInputSink* real = nullptr;
    LazyInputSink sink([&] {
      ++opens;
      auto r = std::make_unique<RecordingInputSink>();
      real = r.get();
      return r;
    });
    EXPECT_EQ(opens, 0);
    if (prepared) sink.prepare();
    EXPECT_EQ(opens, prepared ? 1 : 0);
    const InputRecords records = click();
    sink.send(records);
    sink.prepare();
    sink.send(std::span(records).first(1));
    EXPECT_EQ(opens, 1);
    ASSERT_NE(real, nullptr);
    ASSERT_EQ(real->calls.size(), 2u);
    EXPECT_EQ(real->calls[0], click());
    EXPECT_EQ(real->calls[1].size(), 1u);
  }
}

// Without a sink (no display, no XTest) keystrokes go nowhere, and opening
// is not tried at every click.
TEST(LazyInputSink, ASinkThatCannotBeOpenedDropsTheRecordsAndIsNotAskedAgain) {
  int opens = 0;
  LazyInputSink sink([&] {
    ++opens;
    return std::unique_ptr<InputSink>();
  });
  sink.send(click());
  sink.send(click());
  sink.prepare();
  EXPECT_EQ(opens, 1);
}
