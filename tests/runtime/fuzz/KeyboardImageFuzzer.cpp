// Keyboard files as the runtime reads them: the header with its two
// lengths, then the keyboard block (first byte chooses text or binary).
#include <cstddef>
#include <cstdint>
#include <string>

#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/runtime/KeyboardFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool text = (data[0] & 1) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  clavo::model::TqnKBKeyboard keyboard(nullptr);
  clavo::runtime::StreamKeyboardFiles files;
  try {
    files.LoadKeyboardImage(keyboard, bytes, text);
  } catch (const std::exception&) {
  }
  return 0;
}
