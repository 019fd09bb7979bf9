#pragma once
// A keyboard wired to logging fakes of every platform service, so that key
// scenarios read as one ordered event log: key events, batches sent, sounds,
// waits and host calls.
#include <initializer_list>
#include <string>
#include <vector>

#include "../keyboard/KeyboardFixtures.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/platform/FakeClock.h"
#include "clavo/platform/FakeKeyboardState.h"
#include "clavo/platform/RecordingInputSink.h"
#include "clavo/platform/RecordingSoundPlayer.h"

namespace clavo::model::testing {

// "Shift+" for a press, "A-" for a release, "U+00E9+" for a code unit.
std::string describeRecord(const InputRecord& r);
std::string describeRecords(std::span<const InputRecord> records);

class LogSink : public RecordingInputSink {
 public:
  explicit LogSink(std::vector<std::string>& log) : log_(log) {}
  void send(std::span<const InputRecord> records) override {
    RecordingInputSink::send(records);
    log_.push_back("send " + describeRecords(records));
  }

 private:
  std::vector<std::string>& log_;
};

class LogPlayer : public RecordingSoundPlayer {
 public:
  explicit LogPlayer(std::vector<std::string>& log) : log_(log) {}
  void play(std::string_view image) override {
    RecordingSoundPlayer::play(image);
    log_.push_back("sound");
  }

 private:
  std::vector<std::string>& log_;
};

class LogClock : public FakeClock {
 public:
  explicit LogClock(std::vector<std::string>& log) : log_(log) {}
  void sleepMs(uint32_t ms) override {
    FakeClock::sleepMs(ms);
    log_.push_back("wait " + std::to_string(ms));
  }

 private:
  std::vector<std::string>& log_;
};

class LogHost : public RecordingKeyboardHost {
 public:
  explicit LogHost(std::vector<std::string>& log) : log_(log) {}
  void StartKeyRepeat() override { note("StartKeyRepeat"); }
  void StopKeyRepeat() override { note("StopKeyRepeat"); }
  void Close() override { note("Close"); }
  void SetPosition(TClavoPos position) override { note("SetPosition " + std::to_string(int(position))); }

 private:
  void note(const std::string& s) {
    calls.push_back(s);
    log_.push_back("host " + s);
  }
  std::vector<std::string>& log_;
};

// A keystroke node with children, for building trees in one expression.
TqnKBKeyNode* keyNode(uint16_t virtualKey, std::initializer_list<TqnKBKeyNode*> children = {});

class KeyboardRig {
 public:
  KeyboardRig();
  ~KeyboardRig();

  // A key on the keyboard whose tree is the given top-level chain of nodes;
  // OnKeyPressed/OnKeyReleased log "<name> pressed" / "<name> released".
  TqnKBKey* addKey(const std::string& name, std::initializer_list<TqnKBKeyNode*> chain, TKeytype type = ktNormal,
                   Rect bounds = {0, 0, 40, 40});
  void withHost() { keyboard.SetHost(&host); }
  // Clicks the key in its middle without a mouse: the state changes and
  // Execute that a left click inside makes.
  void click(TqnKBKey* key);

  std::vector<std::string> log;
  LogSink sink{log};
  FakeKeyboardState lockKeys;
  LogPlayer player{log};
  ProgramHost services;
  LogClock clock{log};
  LogHost host{log};
  TqnKBKeyboard keyboard{nullptr};
};

}  // namespace clavo::model::testing
