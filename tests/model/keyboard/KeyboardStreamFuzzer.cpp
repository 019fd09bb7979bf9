// Reads arbitrary bytes as a keyboard stream into a keyboard with pages,
// indicators and a sound, then paints, switches pages, rewrites and frees
// what was read. Failures must be exceptions, never crashes or hangs.
#include <cstddef>
#include <cstdint>

#include "KeyboardFixtures.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/RecordingCanvas.h"

using namespace clavo;
using namespace clavo::model;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = (testing::registerKeyboardTestClasses(), true);
  (void)registered;
  RecordingKeyboardHost host;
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
  keyboard.PaintTree(canvas);
  try {
    const std::string again = testing::writeRoot(&keyboard);
    TqnKBKeyboard copy(nullptr);
    testing::readInto(&copy, again);
  } catch (const Exception&) {
  }
  return 0;
}
