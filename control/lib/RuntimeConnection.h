#pragma once
// How the library's controls reach the runtime: the automation client
// creates a qnSoftkeys object of its own runtime.
#include "clavo/control/RuntimeLink.h"

namespace clavo::control {

com::HRESULT ConnectRuntime(std::unique_ptr<RuntimeLink>* out);

}  // namespace clavo::control
