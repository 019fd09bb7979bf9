// Builds the options file shipped with PadForge from its text form: reads
// the text, converts it to the binary component stream and checks that the
// designer reads it back before writing it (atomically).
#include <cstdio>
#include <exception>

#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/stream/TextForm.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

int main(int argc, char** argv) {
  using namespace clavo;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <options text> <options file>\n", argv[0]);
    return 2;
  }
  try {
    designer::RegisterDesignerClasses();
    MemoryStream text(readFile(argv[1]));
    MemoryStream binary;
    model::ObjectTextToBinary(text, binary);
    writeFileAtomic(argv[2], binary.bytes());
    designer::TDesignerOptions check(nullptr);
    designer::LoadOptions(check, argv[2]);
    if (check.LanguageList().empty()) throw Exception("no language settings");
  } catch (const std::exception& e) {
    printDiagnostic(argv[1], e.what());
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
