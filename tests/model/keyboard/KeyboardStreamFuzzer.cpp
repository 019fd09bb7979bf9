// Reads arbitrary bytes as a keyboard stream into a keyboard with pages,
// indicators and a sound, then paints, switches pages, rewrites and frees
// what was read. Failures must be exceptions, never crashes or hangs, and
// what is written again must read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "KeyboardFixtures.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"
#include "clavo/platform/RecordingInputSink.h"

using namespace clavo;
using namespace clavo::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (testing::registerKeyboardTestClasses(), true);
  (void)registered;
  RecordingKeyboardHost host;
  RecordingInputSink sink;  // outlives the keyboard, which lets go of held keys
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetHost(&host);
  try {
    testing::readInto(&keyboard, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  RecordingCanvas canvas;
  keyboard.SetShowGrid(true);
  keyboard.PaintTree(canvas);
  if (TqnKBPageControl* pc = keyboard.GlobalPageControl()) {
    for (int i = 0; i < pc->PageCount(); ++i) pc->SetActivePageIndex(i);
    pc->GoBack();
  }
  for (int i = 0; i < keyboard.IndStates()->Count(); ++i) keyboard.IndStates()->Items(i)->SetState(true);
  // Every key read is clicked twice (latching and unlatching shift keys)
  // and held once; what it sends goes to a recording sink.
  keyboard.Sender().SetInputSink(&sink);
  std::vector<WeakRef<TqnKBKey>> keys;
  for (TComponent* c : keyboard.components())
    if (auto* key = dynamic_cast<TqnKBKey*>(c)) keys.emplace_back(key);
  for (int round = 0; round < 2; ++round)
    for (auto& key : keys)
      if (key) {
        key->MouseDown(TMouseButton::mbLeft, 0, 1, 1);
        if (key) key->MouseUp(TMouseButton::mbLeft, 0, 1, 1);
      }
  for (auto& key : keys)
    if (key) key->MouseDown(TMouseButton::mbLeft, 0, 1, 1);
  keyboard.Sender().SendRepeat(3);
  keyboard.Sender().ClearHeldKeys();
  keyboard.PaintTree(canvas);
  std::string again;
  try {
    again = testing::writeRoot(&keyboard);
  } catch (const Exception&) {
    return 0;  // a value read that a writer refuses (out of range)
  }
  TqnKBKeyboard copy(nullptr);
  try {
    testing::readInto(&copy, again);
  } catch (const Exception& e) {
    std::fprintf(stderr, "a rewritten keyboard does not read again: %s\n", e.message().c_str());
    std::abort();
  }
  return 0;
}
