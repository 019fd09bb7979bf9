// A logon library whose Execute never returns, for the host's tests: it
// waits in pause() with the ending signals blocked, as a library stuck in
// a call would.
#include <unistd.h>

extern "C" {
__attribute__((visibility("default"))) void Execute() {
  for (;;) pause();
}
__attribute__((visibility("default"))) void ShutDown() {}
}
