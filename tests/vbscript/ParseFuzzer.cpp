// Feeds arbitrary bytes (as UTF-8 script text) to the lexer and parser: any
// input must end in a syntax tree or a compile error, never a crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ScriptParser.h"
#include "Errors.h"
#include "clavo/platform/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  std::u16string text = clavo::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    clavo::vbscript::parseProgram(text);
  } catch (const clavo::vbscript::ScriptException& ex) {
    if (ex.failure.number == 0) __builtin_trap();
  }
  return 0;
}
