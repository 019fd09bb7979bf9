#include <iostream>

#include "KbConv.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return clavo::tools::runKbconv(args, std::cin, std::cout, std::cerr);
}
