// Reads arbitrary bytes as a component stream into a keystroke holder. A
// stream that reads must write back to bytes that read to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "KeystrokeHolder.h"
#include "clavo/platform/Error.h"

using namespace clavo;
using namespace clavo::model;
using namespace clavo::model::testing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TTestKeyHolder holder(nullptr);
  try {
    readHolder(holder, std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  holder.SetName("K");
  const std::string written = writeHolder(holder);
  TTestKeyHolder again(nullptr);
  readHolder(again, written);  // must not throw
  if (describeTree(again.Keystrokes.Head()) != describeTree(holder.Keystrokes.Head()) ||
      again.Keystrokes.Inputs() != holder.Keystrokes.Inputs())
    std::abort();
  return 0;
}
