#include <iostream>
#include <string>
#include <vector>

#include "KbConv.h"
#include "clavo/qt/OffscreenTextMeasurer.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Old keyboards' captions are laid out by their text's size, measured as
  // Tapdeck measures it; Qt starts only when a text is measured.
  clavo::qt::OffscreenTextMeasurer measurer;
  return clavo::tools::runKbconv(args, std::cin, std::cout, std::cerr, &measurer);
}
