// kbgen: writes generated keyboards in the text form.
//   kbgen standard OUT           the standard US layout of the examples
//   kbgen large KEYS PAGES OUT   a keyboard of KEYS keys on PAGES pages
#include <iostream>
#include <string>

#include "Layouts.h"
#include "clavo/model/keyboard/ClassRegistration.h"
#include "clavo/platform/Diagnostics.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"

int main(int argc, char** argv) {
  using namespace clavo;
  const std::string cmd = argc > 1 ? argv[1] : "";
  try {
    model::RegisterKeyboardClasses();
    if (cmd == "standard" && argc == 3) {
      writeFileAtomic(argv[2], kbgen::BuildStandardKeyboard()->SaveToTextString());
      return 0;
    }
    if (cmd == "large" && argc == 5) {
      writeFileAtomic(argv[4], kbgen::BuildLargeKeyboard(std::stoi(argv[2]), std::stoi(argv[3]))->SaveToTextString());
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << clavo::diagnosticText(e.what()) << '\n';
    return 1;
  }
  std::cerr << "usage: kbgen standard OUT | kbgen large KEYS PAGES OUT (PAGES 0: keys on the keyboard)\n";
  return 2;
}
