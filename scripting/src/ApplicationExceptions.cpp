#include "clavo/scripting/ApplicationExceptions.h"

namespace clavo::scripting {

namespace {
ApplicationExceptionHandler& handler() {
  static ApplicationExceptionHandler h;
  return h;
}
std::u16string& title() {
  static std::u16string t;
  return t;
}
}  // namespace

void SetApplicationExceptionHandler(ApplicationExceptionHandler h) { handler() = std::move(h); }

bool HandleApplicationException(const Exception& error) {
  ApplicationExceptionHandler h = handler();
  if (!h) return false;
  try {
    h(error);
    return true;
  } catch (...) {
    // A handler that fails has nobody above it to report to: the error
    // still counts as handled.
    return true;
  }
}

void SetApplicationTitle(std::u16string t) { title() = std::move(t); }
const std::u16string& ApplicationTitle() { return title(); }

}  // namespace clavo::scripting
