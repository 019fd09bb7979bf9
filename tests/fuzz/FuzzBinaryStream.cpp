// Binary -> text on arbitrary bytes. Text that was produced must convert
// back, and after one round trip the text must stay as it is.
#include <cstdio>
#include <cstdlib>

#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Error.h"

using namespace clavo;

namespace {

std::string toText(const std::string& binary) {
  MemoryStream in(binary), out;
  model::ObjectBinaryToText(in, out);
  return out.bytes();
}

std::string toBinary(const std::string& text) {
  MemoryStream in(text), out;
  model::ObjectTextToBinary(in, out);
  return out.bytes();
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text;
  try {
    text = toText(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  try {
    std::string text2 = toText(toBinary(text));
    std::string text3 = toText(toBinary(text2));
    if (text3 != text2) fail("text changed on a second round trip", text2 + "\n----\n" + text3);
  } catch (const Exception& e) {
    fail(e.what(), text);
  }
  return 0;
}
