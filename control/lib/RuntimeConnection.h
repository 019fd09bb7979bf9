#pragma once
// How the library's controls reach the runtime: the automation client
// creates a qnSoftkeys object served by a runtime of its own over the
// session bus.
#include "clavo/control/RuntimeLink.h"

namespace clavo::control {

com::HRESULT ConnectRuntime(std::unique_ptr<RuntimeLink>* out);

}  // namespace clavo::control
