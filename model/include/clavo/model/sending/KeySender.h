#pragma once
// A keyboard's send machinery: the latched (held) keys, one input batch per
// click, the repeat of a held repeating key, and the platform services
// input goes out through. Each keyboard holds one; the window that shows
// the keyboard is asked for the numeric-pad switch and the pause before a
// send, and told when a repeat starts and stops.
#include <cstdint>
#include <span>
#include <vector>

#include "clavo/model/sending/HeldKeys.h"
#include "clavo/platform/Clock.h"
#include "clavo/platform/InputRecord.h"
#include "clavo/platform/InputSink.h"
#include "clavo/platform/KeyboardState.h"
#include "clavo/platform/SoundPlayer.h"

namespace clavo::model {

class TqnKBKey;
class TqnKBKeyboard;
class TqnKBKeystrokes;

class KeySender {
 public:
  // Longest pause the host's Wait may ask for before a send.
  static constexpr uint32_t kMaxWaitMs = 5000;
  // Most repeats sent in one batch.
  static constexpr int kMaxRepeatsPerBatch = 30;

  explicit KeySender(TqnKBKeyboard& keyboard) : keyboard_(keyboard) {}
  // Nothing stays down in the system once the sender is gone. The host may
  // be torn down already, so it is not told.
  ~KeySender();
  KeySender(const KeySender&) = delete;
  KeySender& operator=(const KeySender&) = delete;

  // Platform services, not owned; they must outlive the sender or be reset.
  // Without a sink nothing is sent; without a key state every lock key
  // reads off; without a clock the system's steady clock waits. The key
  // sound plays through the player of the keyboard's program host.
  void SetInputSink(InputSink* sink) { inputSink_ = sink; }
  void SetKeyboardState(KeyboardState* state) { keyboardState_ = state; }
  void SetClock(Clock* clock) { clock_ = clock; }

  // Latched shift-type keys in latch order.
  std::vector<TqnKBKey*> HeldKeys() const { return heldKeys_.keys(); }
  int HeldKeyCount() const { return heldKeys_.count(); }
  void AddHeldKey(TqnKBKey* key);
  // A Repeating key with records also gets its release sent.
  void RemoveHeldKey(TqnKBKey* key);
  // Unlatches every held key, first latched first.
  void ReleaseHeldKeys();
  // Sends the first (down) or second halves of the held keys that do not
  // repeat, in one batch.
  void PressHeldKeys(bool down);
  // One click of a normal key: the held keys' first halves, the tree, the
  // held keys' second halves in one batch after the host's Wait; then the
  // held keys unlatch.
  void SendKeystrokes(const TqnKBKeystrokes& keystrokes);
  // The batch SendKeystrokes sends; the tree's numeric-pad records are
  // translated when asked to.
  InputRecords BuildKeystrokeBatch(const TqnKBKeystrokes& keystrokes, bool translateNumPad) const;
  // Arms the repeat with the record and sends it once, with the key sound.
  void StartRepeat(const InputRecord& record);
  // Sends the armed record Count times (at most kMaxRepeatsPerBatch) in one
  // batch; nothing when none is armed.
  void SendRepeat(int count);
  // Sends the record's release; disarms the repeat when it was armed with
  // that key.
  void SendKeyUp(const InputRecord& record);
  const InputRecord& RepeatInput() const { return repeatInput_; }
  // Lets go of everything the keyboard holds down (held-key halves, a
  // repeating key) and forgets the held keys and the repeat. A load calls
  // it before it replaces the keys.
  void ClearHeldKeys();
  // The keyboard's key sound, through this sender's player.
  void PlayKeySound() const;

  // A key that has something down through this sender is being destroyed.
  void KeyDestroyed(TqnKBKey& key);

 private:
  void send(std::span<const InputRecord> records) const;
  void releaseAllDown(bool tellHost);
  bool numLockOn() const;

  TqnKBKeyboard& keyboard_;
  HeldKeyList heldKeys_;
  InputRecord repeatInput_{0, 0, 0, 0, 0, 0, {}};
  InputSink* inputSink_ = nullptr;
  KeyboardState* keyboardState_ = nullptr;
  Clock* clock_ = nullptr;
};

}  // namespace clavo::model
