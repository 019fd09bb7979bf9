#pragma once
// The error of script members called with missing or unconvertible
// arguments; its message is the whole text the script sees.
#include "clavo/platform/Error.h"

namespace clavo::scripting {

class EhsInvalidArgCount : public Exception {
  using Exception::Exception;
};

}  // namespace clavo::scripting
