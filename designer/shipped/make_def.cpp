// Builds the system defaults shipped with PadForge from their text form:
// reads the text as the designer reads a ".def" file, so a file that it
// would not read fails the build, and writes what was read (atomically).
#include <cstdio>
#include <exception>

#include "clavo/designer/DesignerFiles.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/model/keyboard/Defaults.h"
#include "clavo/platform/Error.h"

int main(int argc, char** argv) {
  using namespace clavo;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <defaults text> <defaults file>\n", argv[0]);
    return 2;
  }
  try {
    model::RegisterKeyboardClasses();
    model::TqnKBDefaults defaults(nullptr);
    if (!designer::LoadSystemDefaults(defaults, argv[1])) throw Exception("no such file");
    designer::SaveSystemDefaults(defaults, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
