// Feeds arbitrary bytes to the ".opt" reader. A read either fails with an
// error or gives options that write and read back to the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

using namespace clavo;

namespace {
// Options files are small; larger inputs add nothing but time.
constexpr size_t kMaxInput = 64 * 1024;

std::string written(designer::TDesignerOptions& options) {
  MemoryStream out;
  {
    model::TWriter writer(out);
    writer.WriteDescendent(&options);
  }
  return out.bytes();
}

bool read(const std::string& bytes, designer::TDesignerOptions& options) {
  MemoryStream in(bytes);
  try {
    model::TReader reader(in);
    reader.ReadRootComponent(&options);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  designer::RegisterDesignerClasses();
  designer::TDesignerOptions first(nullptr);
  if (!read(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
  const std::string bytes = written(first);
  designer::TDesignerOptions second(nullptr);
  if (!read(bytes, second)) {
    std::fprintf(stderr, "written options do not read back\n");
    std::abort();
  }
  if (written(second) != bytes) {
    std::fprintf(stderr, "options change on a second round trip\n");
    std::abort();
  }
  return 0;
}
