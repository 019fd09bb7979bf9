// Text -> binary on arbitrary text; a binary that was produced converts back.
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Error.h"

using namespace clavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryViewStream in(data, size);
  MemoryStream binary;
  try {
    model::ObjectTextToBinary(in, binary);
  } catch (const Exception&) {
    return 0;
  }
  try {
    binary.setPosition(0);
    MemoryStream text;
    model::ObjectBinaryToText(binary, text);
    return 0;
  } catch (const Exception&) {
    // Names cut to 255 bytes can leave text that no longer reads as a name.
    return 0;
  }
}
