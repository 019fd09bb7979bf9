// Held keys, one batch per click, the numeric-pad translation, the send
// delay and key repeat, as batches reaching the input sink.
#include <gtest/gtest.h>

#include "KeyFixtures.h"
#include "clavo/platform/ScanCodes.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::model::testing {
namespace {

using Log = std::vector<std::string>;

// Two shift-type keys latched by Execute are held by the sender and wrap the next click: both
// presses, the clicked key's press and release, then both releases, all in one batch.
TEST(KeySending, LatchedKeysWrapTheNextClickInOneBatchThenUnlatch) {
  KeyboardRig rig;
  TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift);
  TqnKBKey* ctrl = rig.addKey("Ctrl", {keyNode(VK_CONTROL)}, ktShift);
  TqnKBKey* a = rig.addKey("A", {keyNode('A')});
  shift->Execute();
  ctrl->Execute();
  EXPECT_TRUE(rig.sink.calls.empty());  // latching sends nothing
  EXPECT_EQ(rig.keyboard.Sender().HeldKeys(), (std::vector<TqnKBKey*>{shift, ctrl}));
  rig.log.clear();

  a->Execute();

  ASSERT_EQ(rig.sink.calls.size(), 1u);
  const InputRecords& batch = rig.sink.calls[0];
  ASSERT_EQ(batch.size(), 6u);
  const uint16_t vks[] = {VK_SHIFT, VK_CONTROL, 'A', 'A', VK_SHIFT, VK_CONTROL};
  // 2 is the key-up flag, so the first three records are presses and the last three are releases,
  // in latch order.
  const uint32_t flags[] = {0, 0, 0, 2, 2, 2};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(batch[i].type, INPUT_KEYBOARD) << i;
    EXPECT_EQ(batch[i].wVk, vks[i]) << i;
    // Every record carries the scan code derived from its virtual key, and nothing in dwExtraInfo.
    EXPECT_EQ(batch[i].wScan, scanCodeOfVirtualKey(vks[i])) << i;
    EXPECT_EQ(batch[i].dwFlags, flags[i]) << i;
    EXPECT_EQ(batch[i].dwExtraInfo, 0u) << i;
  }
  // Sound first, the batch, then the latched keys let go in latch order.
  EXPECT_EQ(rig.log, (Log{"sound", "send Shift+ Ctrl+ A+ A- Shift- Ctrl-", "Shift released", "Ctrl released"}));
  // After the batch the sender holds nothing, and the shift keys are no longer latched and are
  // drawn released.
  EXPECT_EQ(rig.keyboard.Sender().HeldKeyCount(), 0);
  EXPECT_FALSE(shift->Latched());
  EXPECT_EQ(shift->KeyState(), ksReleased);
  EXPECT_FALSE(ctrl->Latched());
}

// The clicked keypad key is translated only when a host is present, the host asks for translation
// and Num Lock is off; VK_NUMPAD7 (0x67) then goes out as Home (0x24).
TEST(KeySending, NumericPadIsTranslatedOnlyWithTheHostSwitchAndNumLockOff) {
  struct Case {
    bool host;
    bool translateNumPad;
    bool numLock;
    const char* sent;
  };
  // Only the first case meets all three conditions; each other case turns one condition off, and
  // the key is sent untranslated as $67.
  const Case cases[] = {
      {true, true, false, "Shift+ $24+ $24- Shift-"},  // Home; the held key is never translated
      {true, true, true, "Shift+ $67+ $67- Shift-"},
      {true, false, false, "Shift+ $67+ $67- Shift-"},
      {false, true, false, "Shift+ $67+ $67- Shift-"},
  };
  for (const Case& c : cases) {
    KeyboardRig rig;
    if (c.host) rig.withHost();
    rig.host.translateNumPad = c.translateNumPad;
    rig.lockKeys.numLock = c.numLock;
    TqnKBKey* held = rig.addKey("Held", {keyNode(VK_SHIFT)}, ktShift);
    TqnKBKey* pad = rig.addKey("Pad", {keyNode(VK_NUMPAD7)});
    held->Execute();
    pad->Execute();
    ASSERT_EQ(rig.sink.calls.size(), 1u);
    EXPECT_EQ(describeRecords(rig.sink.calls[0]), c.sent) << c.host << c.translateNumPad << c.numLock;
  }

  // A held keypad key stays untranslated even here: VK_NUMPAD1 goes out as $61 around the clicked
  // key, which becomes Home.
  KeyboardRig rig;
  rig.withHost();
  rig.host.translateNumPad = true;
  rig.addKey("Held", {keyNode(VK_NUMPAD1)}, ktShift)->Execute();
  rig.addKey("Pad", {keyNode(VK_NUMPAD7)})->Execute();
  EXPECT_EQ(describeRecords(rig.sink.calls.at(0)), "$61+ $24+ $24- $61-");
  // Record 1 is the translated press, and translation leaves it without the extended-key flag.
  EXPECT_EQ(rig.sink.calls[0][1].dwFlags & KEYEVENTF_EXTENDEDKEY, 0u);
}

// translateNumPadInput maps the keypad digits and the decimal point to navigation keys. It changes
// only wVk and drops the extended flag on records it changes, and it keeps the scan code and the
// key-up flag.
TEST(KeySending, NumPadTranslationTable) {
  const std::pair<uint16_t, uint16_t> table[] = {
      {0x60, 0x2D},
      {0x61, 0x23},
      {0x62, 0x28},
      {0x63, 0x22},
      {0x64, 0x25},
      {0x65, 0x0C},
      {0x66, 0x27},
      {0x67, 0x24},
      {0x68, 0x26},
      {0x69, 0x21},
      {0x6E, 0x2E},
      // Everything else stays, the other keypad keys included.
      {0x6A, 0x6A},
      {0x6B, 0x6B},
      {0x6C, 0x6C},
      {0x6D, 0x6D},
      {0x6F, 0x6F},
      {'A', 'A'},
      {0, 0},
  };
  for (auto [from, to] : table) {
    InputRecord r;
    r.wVk = from;
    r.wScan = 0x47;
    r.dwFlags = KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP;
    translateNumPadInput(r);
    EXPECT_EQ(r.wVk, to) << from;
    EXPECT_EQ(r.wScan, 0x47) << from;
    // For example 0x60 becomes 0x2D and keeps only KEYEVENTF_KEYUP, while 'A' is unchanged and
    // keeps both flags.
    const uint32_t expectedFlags = from == to ? KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP : KEYEVENTF_KEYUP;
    EXPECT_EQ(r.dwFlags, expectedFlags) << from;
  }
}

// The host's wait is applied once, after the sound and before the batch, and is capped at 5000 ms,
// so 0xFFFFFFFF waits 5000; a wait of zero logs no wait.
TEST(KeySending, WaitPausesOnceBeforeTheBatchAndIsClamped) {
  struct Case {
    uint32_t wait;
    bool emptyTree;
    Log expected;
  };
  const Case cases[] = {
      {0, false, {"sound", "send A+ A-"}},
      {50, false, {"sound", "wait 50", "send A+ A-"}},
      {0xFFFFFFFF, false, {"sound", "wait 5000", "send A+ A-"}},
      // No records, no send; the pause still happens.
      {20, true, {"sound", "wait 20"}},
  };
  for (const Case& c : cases) {
    KeyboardRig rig;
    rig.withHost();
    rig.host.wait = c.wait;
    TqnKBKey* key = c.emptyTree ? rig.addKey("A", {}) : rig.addKey("A", {keyNode('A')});
    // Clearing the handlers leaves only sound, wait and send entries in the log.
    key->OnKeyPressed.clear();
    key->OnKeyReleased.clear();
    key->Execute();
    EXPECT_EQ(rig.log, c.expected) << c.wait;
  }
}

TEST(KeySending, HeldKeysWithoutAClickedTreeAndOddRecordCounts) {
  KeyboardRig rig;
  TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift);
  shift->Execute();
  // A click whose tree is empty still sends the held key's press and release around nothing.
  rig.addKey("Empty", {})->Execute();
  EXPECT_EQ(describeRecords(rig.sink.calls.at(0)), "Shift+ Shift-");

  // Records read from an old file may be odd in number: L div 2 go first.
  TqnKBKey* odd = rig.addKey("Odd", {}, ktShift);
  // With L = 3, 3 div 2 = 1 record (X) goes before the clicked key's records and the other two (Y,
  // Z) go after them.
  InputRecords three(3);
  three[0].wVk = 'X';
  three[1].wVk = 'Y';
  three[2].wVk = 'Z';
  odd->Keystrokes()->SetInputs(three);
  odd->Execute();
  rig.addKey("A", {keyNode('A')})->Execute();
  EXPECT_EQ(describeRecords(rig.sink.calls.at(1)), "X+ A+ A- Y+ Z+");
}

// PressHeldKeys(true) sends the presses of latched held keys and skips the repeating Rep; false
// sends the matching releases.
TEST(KeySending, PressHeldKeysSkipsRepeatingHeldKeys) {
  KeyboardRig rig;
  rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift)->SetLatched(true);
  TqnKBKey* rep = rig.addKey("Rep", {keyNode(VK_CONTROL)}, ktShift);
  rep->SetRepeating(true);
  rig.keyboard.Sender().AddHeldKey(rep);
  rig.keyboard.Sender().PressHeldKeys(true);
  ASSERT_EQ(rig.sink.calls.size(), 1u);
  EXPECT_EQ(describeRecords(rig.sink.calls[0]), "Shift+");
  rig.keyboard.Sender().PressHeldKeys(false);
  EXPECT_EQ(describeRecords(rig.sink.calls.at(1)), "Shift-");
}

// StartRepeat sends the press at once, plays the sound and asks the host to start repeating.
// SendRepeat(n) then sends n copies of the armed record in one batch.
TEST(KeySending, RepeatArmsSendsInBatchesAndDisarmsOnItsOwnRelease) {
  KeyboardRig rig;
  rig.withHost();
  InputRecord a;
  a.wVk = 'A';
  a.wScan = scanCodeOfVirtualKey('A');
  a.time = 1234;
  InputRecord b = a;
  b.wVk = 'B';

  rig.keyboard.Sender().StartRepeat(a);
  EXPECT_EQ(rig.log, (Log{"send A+", "sound", "host StartKeyRepeat"}));
  rig.log.clear();
  rig.keyboard.Sender().SendRepeat(3);
  ASSERT_EQ(rig.sink.calls.back().size(), 3u);
  // The copies carry time 0 although the armed record had 1234.
  EXPECT_EQ(rig.sink.calls.back()[2].time, 0u);
  // 100000 asked for, so the batch is cut to kMaxRepeatsPerBatch.
  rig.keyboard.Sender().SendRepeat(100000);  // a stalled timer: at most 30 in one batch
  EXPECT_EQ(rig.sink.calls.back().size(), size_t(KeySender::kMaxRepeatsPerBatch));
  rig.log.clear();

  rig.keyboard.Sender().SendKeyUp(b);  // not the armed record: released, repeat goes on
  EXPECT_EQ(rig.log, (Log{"send B-"}));
  EXPECT_EQ(rig.keyboard.Sender().RepeatInput().wVk, 'A');
  // Releasing the armed record stops the host's repeat before the release is sent, and the release
  // also has time 0.
  rig.keyboard.Sender().SendKeyUp(a);
  EXPECT_EQ(rig.log, (Log{"send B-", "host StopKeyRepeat", "send A-"}));
  EXPECT_EQ(rig.sink.calls.back()[0].time, 0u);
  const size_t sends = rig.sink.calls.size();
  // Once disarmed, SendRepeat sends nothing, even with a positive count.
  rig.keyboard.Sender().SendRepeat(3);
  rig.keyboard.Sender().SendRepeat(0);
  EXPECT_EQ(rig.sink.calls.size(), sends);
}

// For a repeating key whose node is the code unit 0x20AC, neither the mouse-down nor SendRepeat(5)
// sends anything; only the release U+20AC- goes out.
TEST(KeySending, RepeatingCodeUnitKeySendsOnlyItsRelease) {
  KeyboardRig rig;
  rig.withHost();
  TqnKBKey* key = rig.addKey("E", {keyNode(0x20AC)});
  key->SetRepeating(true);
  key->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  rig.keyboard.Sender().SendRepeat(5);
  key->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(rig.log,
            (Log{"sound", "host StartKeyRepeat", "E pressed", "host StopKeyRepeat", "send U+20AC-", "E released"}));
}

TEST(KeySending, DestroyedKeysLeaveNothingDown) {
  {
    // A plain latched key has nothing down: it just leaves the list.
    KeyboardRig rig;
    TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift);
    shift->Execute();
    rig.keyboard.Sender().AddHeldKey(shift);  // held twice: both entries go
    delete shift;
    EXPECT_EQ(rig.keyboard.Sender().HeldKeyCount(), 0);
    rig.addKey("A", {keyNode('A')})->Execute();
    // Only A's press and release were ever sent, so deleting the latched Shift sent no release.
    EXPECT_EQ(describeRecords(rig.sink.allRecords()), "A+ A-");
  }
  {
    // A held key whose press went down with a repeating key's press.
    KeyboardRig rig;
    rig.withHost();
    TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift);
    TqnKBKey* back = rig.addKey("Back", {keyNode(VK_BACK)});
    back->SetRepeating(true);
    shift->Execute();
    back->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    rig.log.clear();
    delete shift;
    back->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
    // Deleting Shift sends its release at once, because its press went down with Back's press.
    // Back's own release then follows StopKeyRepeat.
    EXPECT_EQ(rig.log, (Log{"send Shift-", "host StopKeyRepeat", "send $08-", "Back released"}));
  }
  {
    // A latched repeating shift key is down and repeating.
    KeyboardRig rig;
    rig.withHost();
    TqnKBKey* ctrl = rig.addKey("Ctrl", {keyNode(VK_CONTROL)}, ktShift);
    ctrl->SetRepeating(true);
    // Clicking a repeating shift-type key latches it; deleting it then stops the repeat and sends
    // Ctrl- with no key event.
    rig.click(ctrl);
    ASSERT_TRUE(ctrl->Latched());
    rig.log.clear();
    delete ctrl;
    EXPECT_EQ(rig.log, (Log{"host StopKeyRepeat", "send Ctrl-"}));
    // The armed repeat record is reset, which shows as a zero virtual key.
    EXPECT_EQ(rig.keyboard.Sender().RepeatInput().wVk, 0);
  }
  {
    // A repeating key destroyed while held stops repeating.
    KeyboardRig rig;
    rig.withHost();
    TqnKBKey* a = rig.addKey("A", {keyNode('A')});
    a->SetRepeating(true);
    a->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    rig.log.clear();
    delete a;
    EXPECT_EQ(rig.log, (Log{"host StopKeyRepeat", "send A-"}));
  }
}

// This keyboard has only a sink, with no host or rig. Destroying it with A pressed and Shift
// latched sends one batch that releases A, then Shift.
TEST(KeySending, KeyboardDestroyedWhileKeysAreDownReleasesThem) {
  std::vector<std::string> log;
  LogSink sink(log);
  {
    TqnKBKeyboard keyboard(nullptr);
    keyboard.Sender().SetInputSink(&sink);
    auto* shift = new TqnKBKey(&keyboard);
    shift->Keystrokes()->AddNode(nullptr, keyNode(VK_SHIFT), false);
    shift->SetKeyType(ktShift);
    auto* a = new TqnKBKey(&keyboard);
    a->Keystrokes()->AddNode(nullptr, keyNode('A'), false);
    a->SetRepeating(true);
    shift->SetLatched(true);
    a->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
    log.clear();
  }
  EXPECT_EQ(log, (Log{"send A- Shift-"}));
}

TEST(KeySending, ClearHeldKeysLetsGoOfEverythingQuietly) {
  KeyboardRig rig;
  rig.withHost();
  TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift);
  TqnKBKey* a = rig.addKey("A", {keyNode('A')});
  a->SetRepeating(true);
  shift->Execute();
  a->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  rig.log.clear();

  // ClearHeldKeys releases the latched Shift and the repeating A without firing their released
  // events.
  rig.keyboard.Sender().ClearHeldKeys();

  // One batch, no key events; the repeat stops.
  EXPECT_EQ(rig.log, (Log{"host StopKeyRepeat", "send A- Shift-"}));
  EXPECT_EQ(rig.keyboard.Sender().HeldKeyCount(), 0);
  EXPECT_EQ(rig.keyboard.Sender().RepeatInput().wVk, 0);
  EXPECT_FALSE(shift->Latched());
  EXPECT_EQ(shift->KeyState(), ksReleased);
  rig.keyboard.Sender().SendRepeat(3);
  // Three batches were sent in all, and SendRepeat after the clear adds none.
  EXPECT_EQ(rig.sink.calls.size(), 3u);
}

TEST(KeySending, UnlatchingAKeyWhoseHalfIsDownReleasesIt) {
  // A script unlatches Shift while a repeating key holds its press down.
  KeyboardRig rig;
  TqnKBKey* shift = rig.addKey("Shift", {keyNode(VK_SHIFT)}, ktShift);
  TqnKBKey* back = rig.addKey("Back", {keyNode(VK_BACK)});
  back->SetRepeating(true);
  shift->Execute();
  back->MouseDown(TMouseButton::mbLeft, 0, 5, 5);
  rig.log.clear();
  // Unlatching logs Shift's release and sends Shift- at once, because Shift's press is still down;
  // Back's later release goes out alone.
  shift->SetLatched(false);
  back->MouseUp(TMouseButton::mbLeft, 0, 5, 5);
  EXPECT_EQ(rig.log, (Log{"Shift released", "send Shift-", "send $08-", "Back released"}));
}

}  // namespace
}  // namespace clavo::model::testing
