#include "clavo/model/sending/KeySender.h"

#include <algorithm>

#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/VirtualKeys.h"

namespace clavo::model {

namespace {

// The platform has no message extra info to stamp records with; records
// carry zero there.
constexpr uint32_t kExtraInfo = 0;

void appendStamped(InputRecords& out, std::span<const InputRecord> records) {
  for (InputRecord r : records) {
    r.dwExtraInfo = kExtraInfo;
    out.push_back(r);
  }
}

InputRecord keyUpOf(const InputRecord& record) {
  InputRecord up = record;
  up.dwFlags |= KEYEVENTF_KEYUP;
  up.time = 0;
  up.dwExtraInfo = kExtraInfo;
  return up;
}

bool sameStroke(const InputRecord& a, const InputRecord& b) { return a.wVk == b.wVk && a.wScan == b.wScan; }

}  // namespace

KeySender::~KeySender() {
  releaseAllDown(false);
  heldKeys_.takeAll();
}

void KeySender::send(std::span<const InputRecord> records) const {
  if (inputSink_ && !records.empty()) inputSink_->send(records);
}

bool KeySender::numLockOn() const { return keyboardState_ && (keyboardState_->getKeyState(VK_NUMLOCK) & 1); }

void KeySender::PlayKeySound() const { keyboard_.KeySound()->PlayOn(keyboard_.Services().player); }

void KeySender::AddHeldKey(TqnKBKey* key) {
  if (!key) return;
  heldKeys_.append(key);
  key->heldBy_ = &keyboard_;
}

void KeySender::RemoveHeldKey(TqnKBKey* key) {
  if (!key) return;
  std::optional<HeldKeyList::Entry> entry = heldKeys_.removeFirst(key);
  // A key unlatched while a repeating key holds the held keys' first halves
  // down (a script can do that) must not stay down in the system.
  if (entry && entry->firstHalfDown) send(secondHalfOf(key->Keystrokes()->Inputs()));
  const InputRecords& inputs = key->Keystrokes()->Inputs();
  if (key->Repeating() && !inputs.empty()) SendKeyUp(inputs.front());
}

void KeySender::ReleaseHeldKeys() {
  while (!heldKeys_.empty()) {
    TqnKBKey* key = heldKeys_.entries().front().key;
    key->SetLatched(false);
    // A key in the list that was not latched leaves it all the same.
    if (!heldKeys_.empty() && heldKeys_.entries().front().key == key) heldKeys_.removeFirst(key);
  }
}

void KeySender::PressHeldKeys(bool down) {
  InputRecords batch;
  for (HeldKeyList::Entry& e : heldKeys_.entries()) {
    if (e.key->Repeating()) continue;
    const InputRecords& inputs = e.key->Keystrokes()->Inputs();
    appendStamped(batch, down ? firstHalfOf(inputs) : secondHalfOf(inputs));
    e.firstHalfDown = down && inputs.size() >= 2;
  }
  send(batch);
}

InputRecords KeySender::BuildKeystrokeBatch(const TqnKBKeystrokes& keystrokes, bool translateNumPad) const {
  const InputRecords& own = keystrokes.Inputs();
  size_t total = own.size();
  for (const HeldKeyList::Entry& e : heldKeys_.entries()) total += e.key->Keystrokes()->Inputs().size();
  InputRecords batch;
  batch.reserve(total);
  for (const HeldKeyList::Entry& e : heldKeys_.entries())
    appendStamped(batch, firstHalfOf(e.key->Keystrokes()->Inputs()));
  for (InputRecord r : own) {
    if (translateNumPad) translateNumPadInput(r);
    r.dwExtraInfo = kExtraInfo;
    batch.push_back(r);
  }
  // The held keys come up in the order they went down.
  for (const HeldKeyList::Entry& e : heldKeys_.entries())
    appendStamped(batch, secondHalfOf(e.key->Keystrokes()->Inputs()));
  return batch;
}

void KeySender::SendKeystrokes(const TqnKBKeystrokes& keystrokes) {
  const bool numLock = numLockOn();
  const bool translate = keyboard_.HasHost() && keyboard_.Host().TranslateNumPad() && !numLock;
  const InputRecords batch = BuildKeystrokeBatch(keystrokes, translate);
  const uint32_t wait = keyboard_.HasHost() ? std::min(keyboard_.Host().Wait(), kMaxWaitMs) : 0;
  if (wait > 0) (clock_ ? *clock_ : Clock::system()).sleepMs(wait);
  send(batch);
  ReleaseHeldKeys();
}

void KeySender::StartRepeat(const InputRecord& record) {
  repeatInput_ = record;
  SendRepeat(1);
  PlayKeySound();
  if (keyboard_.HasHost()) keyboard_.Host().StartKeyRepeat();
}

void KeySender::SendRepeat(int count) {
  if (repeatInput_.wVk == 0 || count <= 0) return;
  InputRecord r = repeatInput_;
  r.time = 0;
  r.dwExtraInfo = kExtraInfo;
  const InputRecords batch(size_t(std::min(count, kMaxRepeatsPerBatch)), r);
  send(batch);
}

void KeySender::SendKeyUp(const InputRecord& record) {
  if (sameStroke(repeatInput_, record)) {
    repeatInput_.wVk = 0;
    repeatInput_.wScan = 0;
    if (keyboard_.HasHost()) keyboard_.Host().StopKeyRepeat();
  }
  const InputRecord up = keyUpOf(record);
  send({&up, 1});
}

void KeySender::releaseAllDown(bool tellHost) {
  InputRecords batch;
  // The repeating key went down last and comes up first.
  const bool repeating = repeatInput_.wVk != 0;
  if (repeating) batch.push_back(keyUpOf(repeatInput_));
  for (HeldKeyList::Entry& e : heldKeys_.entries()) {
    const InputRecords& inputs = e.key->Keystrokes()->Inputs();
    if (e.firstHalfDown) {
      appendStamped(batch, secondHalfOf(inputs));
    } else if (e.key->Repeating() && !inputs.empty() && !(repeating && sameStroke(repeatInput_, inputs.front()))) {
      // A latched repeating key went down when it was pressed.
      batch.push_back(keyUpOf(inputs.front()));
    }
    e.firstHalfDown = false;
  }
  const bool armed = repeatInput_.wVk != 0 || repeatInput_.wScan != 0;
  repeatInput_.wVk = 0;
  repeatInput_.wScan = 0;
  if (armed && tellHost && keyboard_.HasHost()) keyboard_.Host().StopKeyRepeat();
  send(batch);
}

void KeySender::ClearHeldKeys() {
  releaseAllDown(true);
  for (const HeldKeyList::Entry& e : heldKeys_.takeAll()) e.key->ForgetLatch();
}

void KeySender::KeyDestroyed(TqnKBKey& key) {
  const InputRecords& inputs = key.Keystrokes()->Inputs();
  // Every entry goes (AddHeldKey does not refuse duplicates); what is down
  // comes up once.
  bool wasHeld = false, halfDown = false;
  while (std::optional<HeldKeyList::Entry> entry = heldKeys_.removeFirst(&key)) {
    wasHeld = true;
    halfDown = halfDown || entry->firstHalfDown;
  }
  if (wasHeld) {
    if (halfDown)
      send(secondHalfOf(inputs));
    else if (key.Repeating() && !inputs.empty())
      SendKeyUp(inputs.front());  // a latched repeating key is down
    return;
  }
  if (key.Repeating() && !inputs.empty() && key.KeyState() == ksPressed && repeatInput_.wVk != 0 &&
      sameStroke(repeatInput_, inputs.front())) {
    // A normal repeating key holds the held keys' first halves down too.
    SendKeyUp(inputs.front());
    if (key.KeyType() == ktNormal) PressHeldKeys(false);
  }
}

}  // namespace clavo::model
