// The importer of version 2.x files (IMPORT_VERSION 2: the bytes after the
// signature) or 1.x files (IMPORT_VERSION 1: the whole file) on arbitrary
// bytes. A failed import must leave the keyboard exactly as it was; an
// imported keyboard must save and load again.
#include <cstdio>
#include <cstdlib>

#include "clavo/model/import/LegacyImport.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/Label.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;

namespace {

// Inputs beyond this size add nothing the smaller ones do not reach, and
// keep every run short (regions of a page are united one by one).
constexpr size_t kMaxInput = 8 * 1024;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    RegisterKeyboardClasses();
    return true;
  }();
  (void)registered;
  if (size > kMaxInput) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  TqnKBKeyboard kb(nullptr);
  kb.SetName("Before");
  auto* label = new TqnKBLabel(&kb);
  label->SetName("Kept");
  label->SetParent(&kb);
  const std::string before = kb.SaveToBinaryString();
  try {
#if IMPORT_VERSION == 2
    LoadKeyboardV2(kb, bytes);
#else
    LoadKeyboardV1(kb, bytes);
#endif
  } catch (const Exception&) {
    if (kb.SaveToBinaryString() != before) fail("a failed import changed the keyboard");
    return 0;
  }
  const std::string saved = kb.SaveToBinaryString();
  TqnKBKeyboard again(nullptr);
  try {
    again.LoadFromBinaryString(saved);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.message().c_str());
    fail("an imported keyboard does not load again");
  }
  if (again.SaveToBinaryString() != saved) fail("an imported keyboard changes when loaded again");
  return 0;
}
