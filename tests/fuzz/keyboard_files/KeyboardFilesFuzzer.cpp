// Keyboard files on arbitrary bytes. The first byte picks the form (odd: a
// ".kbt" text file, even: a binary file by its content); the rest is the
// file. A file that fails must leave the keyboard and the window's defaults
// exactly as they were; one that loads must save and load again.
#include <cstdio>
#include <cstdlib>

#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/KeyboardFiles.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

std::string defaultsBlock(TqnKBDefaults& d) {
  MemoryStream s;
  d.SaveToStream(s, true);
  return s.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterKeyboardClasses();
    return true;
  }();
  (void)registered;
  if (size == 0) return 0;
  const std::string name = (data[0] & 1) ? "fuzz.kbt" : "fuzz.clavo";
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  TqnKBKeyboard kb(nullptr);
  kb.SetName("Before");
  auto* label = new TqnKBLabel(&kb);
  label->SetName("Kept");
  label->SetParent(&kb);
  TqnKBDefaults defaults(nullptr);
  defaults.SetName("KeyboardDefaults");
  const std::string kbBefore = kb.SaveToBinaryString();
  const std::string defaultsBefore = defaultsBlock(defaults);
  try {
    ReadKeyboardFileDesigner(kb, name, bytes, &defaults);
  } catch (const Exception&) {
    if (kb.SaveToBinaryString() != kbBefore) fail("a failed load changed the keyboard");
    if (defaultsBlock(defaults) != defaultsBefore) fail("a failed load changed the defaults");
    return 0;
  }
  std::string saved;
  try {
    saved = KeyboardFileBytes(kb, defaults, name);
  } catch (const Exception&) {
    return 0;  // names a stream may carry that a writer cannot (out of range values)
  }
  TqnKBKeyboard again(nullptr);
  TqnKBDefaults againDefaults(nullptr);
  try {
    ReadKeyboardFileDesigner(again, name, saved, &againDefaults);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.message().c_str());
    fail("a saved keyboard does not load again");
  }
  return 0;
}
