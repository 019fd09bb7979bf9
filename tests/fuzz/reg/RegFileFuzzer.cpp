// Feeds arbitrary bytes to the ".reg" reader. Whatever it accepts must write
// back to text that reads again without errors and writes the same text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "clavo/platform/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  clavo::RegParseResult first = clavo::parseRegFile(bytes, "HKEY_CURRENT_USER");
  std::string text = clavo::formatRegFile(first.tree, "HKEY_CURRENT_USER");
  clavo::RegParseResult second = clavo::parseRegFile(text, "HKEY_CURRENT_USER");
  if (!second.errors.empty()) std::abort();
  if (clavo::formatRegFile(second.tree, "HKEY_CURRENT_USER") != text) std::abort();
  return 0;
}
