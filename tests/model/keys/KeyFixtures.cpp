/*
 * Turns input records into short readable tokens and builds the keyboards and key trees that the
 * key tests run on. describeRecord gives one token per record, such as "Shift+" or "$08-", and
 * describeRecords joins a batch with spaces, which is the text LogSink logs. keyNode builds a
 * keystroke tree in one expression. KeyboardRig connects its keyboard's sender to the logging
 * sink, the lock-key state and the clock, and gives the keyboard services that hold the logging
 * player. addKey makes each key log its own press and release into the same vector, so a test can
 * read the full order of events from one log.
 */
#include "KeyFixtures.h"

#include <cstdio>

#include "clavo/platform/VirtualKeys.h"

namespace clavo::model::testing {

std::string describeRecord(const InputRecord& r) {
  std::string name;
  if (r.isUnicode()) {
    char buf[16];
    // Code-unit records carry their character in wScan rather than wVk, so a record for 0xE9
    // prints as "U+00E9".
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(r.wScan));
    name = buf;
  } else if (r.wVk == VK_SHIFT) {
    name = "Shift";
  } else if (r.wVk == VK_CONTROL) {
    name = "Ctrl";
  } else if ((r.wVk >= 'A' && r.wVk <= 'Z') || (r.wVk >= '0' && r.wVk <= '9')) {
    // Letters and digits have virtual keys equal to their ASCII codes, so 'A' prints as "A".
    name = std::string(1, char(r.wVk));
  } else {
    char buf[8];
    // Any other key prints as its virtual key in hex, for example VK_BACK as "$08"; even "$FFFF"
    // fits the buffer.
    std::snprintf(buf, sizeof buf, "$%02X", unsigned(r.wVk));
    name = buf;
  }
  return name + (r.isKeyUp() ? "-" : "+");
}

std::string describeRecords(std::span<const InputRecord> records) {
  std::string out;
  // The separator is added before every token except the first, so an empty span gives "" and two
  // records give "A+ A-".
  for (const InputRecord& r : records) out += (out.empty() ? "" : " ") + describeRecord(r);
  return out;
}

TqnKBKeyNode* keyNode(uint16_t virtualKey, std::initializer_list<TqnKBKeyNode*> children) {
  auto* node = new TqnKBKeyNode;
  node->SetVirtualKey(virtualKey);
  TqnKBKeyNode* last = nullptr;
  // The first child becomes the node's child, and each later one becomes the next sibling of the
  // one before it, so keyNode(VK_SHIFT, {keyNode('A')}) is Shift with A nested under it.
  for (TqnKBKeyNode* child : children) {
    if (last)
      last->SetNext(child);
    else
      node->SetChild(child);
    last = child;
  }
  return node;
}

KeyboardRig::KeyboardRig() {
  registerKeyboardTestClasses();
  keyboard.SetName("Keyboard1");
  keyboard.SetBounds(0, 0, 400, 200);
  keyboard.Sender().SetInputSink(&sink);
  keyboard.Sender().SetKeyboardState(&lockKeys);
  services.player = &player;
  keyboard.SetServices(&services);
  keyboard.Sender().SetClock(&clock);
  keyboard.KeySound()->SetData(pcmWave("abcd"));
}

KeyboardRig::~KeyboardRig() { keyboard.SetHost(nullptr); }

TqnKBKey* KeyboardRig::addKey(const std::string& name, std::initializer_list<TqnKBKeyNode*> chain, TKeytype type,
                              Rect bounds) {
  auto* key = new TqnKBKey(&keyboard);
  key->SetName(name);
  key->SetParent(&keyboard);
  key->SetBoundsRect(bounds);
  key->SetKeyType(type);
  // Each node goes in at the top level (no parent node) in the given order, so a chain of two
  // nodes becomes two siblings.
  for (TqnKBKeyNode* node : chain) key->Keystrokes()->AddNode(nullptr, node, false);
  // The handlers capture the rig and a copy of the name, so they append to rig.log; the rig must
  // outlive every key that can still fire them.
  key->OnKeyPressed = TNotifyEvent(nullptr, [this, name](TObject*) { log.push_back(name + " pressed"); });
  key->OnKeyReleased = TNotifyEvent(nullptr, [this, name](TObject*) { log.push_back(name + " released"); });
  return key;
}

void KeyboardRig::click(TqnKBKey* key) {
  // The mouse goes down and up at the centre of the key's own area, so the release lands inside
  // the key.
  const int x = key->Width() / 2, y = key->Height() / 2;
  key->MouseDown(TMouseButton::mbLeft, 0, x, y);
  key->MouseUp(TMouseButton::mbLeft, 0, x, y);
}

}  // namespace clavo::model::testing
