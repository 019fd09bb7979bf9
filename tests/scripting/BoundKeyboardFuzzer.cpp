// Reads arbitrary bytes as a keyboard stream under a host that keeps event
// bindings, then fires the bound events, rewrites the keyboard and reads it
// back under another such host. Failures must be exceptions, never crashes
// or hangs.
#include <cstddef>
#include <cstdint>

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Panel.h"
#include "clavo/model/keyboard/RecordingKeyboardHost.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"
#include "clavo/scripting/EventFakerList.h"

using namespace clavo;
using namespace clavo::model;
using clavo::scripting::TEventFakerList;

namespace {

// A designer-like window: bindings without a script to call.
struct BindingHost : RecordingKeyboardHost {
  TComponent window{nullptr};
  TEventFakerList* fakers = new TEventFakerList(&window);
  EventBindingHost* EventBindings() override { return fakers; }
};

void readInto(TqnKBKeyboard& keyboard, const std::string& bytes) {
  MemoryStream in(bytes);
  TReader reader(in);
  reader.ReadRootComponent(&keyboard);
}

std::string write(TqnKBKeyboard& keyboard) {
  MemoryStream out;
  {
    TWriter writer(out);
    writer.WriteDescendent(&keyboard);
  }
  return out.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    for (const ClassInfo* c : {&TqnKBKeyboard::staticClassInfo(), &TqnKBPage::staticClassInfo(),
                               &TqnKBPanel::staticClassInfo(), &TqnKBPageControl::staticClassInfo(),
                               &TqnKBIndicator::staticClassInfo()})
      RegisterClass(*c);
    return true;
  }();
  (void)registered;
  BindingHost host;
  TqnKBKeyboard keyboard(nullptr);
  keyboard.SetHost(&host);
  try {
    readInto(keyboard, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  if (TqnKBPageControl* pc = keyboard.GlobalPageControl())
    for (int i = 0; i < pc->PageCount(); ++i) pc->SetActivePageIndex(i);
  for (int i = 0; i < keyboard.IndStates()->Count(); ++i) keyboard.IndStates()->Items(i)->SetState(true);
  keyboard.OnButtonDown(&keyboard, 1, 2);
  try {
    const std::string again = write(keyboard);
    BindingHost other;
    TqnKBKeyboard copy(nullptr);
    copy.SetHost(&other);
    readInto(copy, again);
    return 0;
  } catch (const Exception&) {
    // What the run left (a name cut short, a value outside its rule) may
    // not read back: a clear error is all a copy owes.
    return 0;
  }
}
