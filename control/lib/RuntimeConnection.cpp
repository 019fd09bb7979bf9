#include "RuntimeConnection.h"

namespace clavo::control {

// Until the automation client is part of the library no runtime can be
// reached: every control answers as when the runtime is not registered.
com::HRESULT ConnectRuntime(std::unique_ptr<RuntimeLink>* out) {
  if (out) out->reset();
  return com::REGDB_E_CLASSNOTREG;
}

}  // namespace clavo::control
