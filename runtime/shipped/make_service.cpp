// Writes the session bus's service file that starts the Tapdeck at the given
// path on a client's request: make_service PROGRAM OUT. The install runs it
// with the installed program's path.
#include <cstdio>

#include "clavo/platform/Error.h"
#include "clavo/platform/Stream.h"
#include "clavo/runtime/ServerRegistration.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: make_service PROGRAM OUT\n", stderr);
    return 2;
  }
  try {
    clavo::writeFileAtomic(argv[2], clavo::runtime::ServiceFileText(argv[1]));
  } catch (const clavo::Exception& e) {
    std::fprintf(stderr, "make_service: %s\n", e.message().c_str());
    return 1;
  }
  return 0;
}
