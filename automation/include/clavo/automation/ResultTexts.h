#pragma once
// What the common results of the automation client mean, in sentences a
// user can act on. The designer's preview and the keyboard control show
// them where the runtime left no message of its own.
#include <string>

#include "clavo/com/HResult.h"

namespace clavo::automation {

// X(result, text)
#define CLAVO_SOFTKEYS_RESULT_TEXTS(X)                                                                              \
  X(com::REGDB_E_CLASSNOTREG,                                                                                       \
    "Tapdeck, the keyboard runtime, is not registered on the session bus. Start Tapdeck once, or run "             \
    "\"Tapdeck -RegServer\", and try again.")                                                                       \
  X(com::CO_E_SERVER_EXEC_FAILURE,                                                                                  \
    "Tapdeck, the keyboard runtime, could not be started: the session bus cannot be reached, or the Tapdeck "      \
    "program registered there is missing. Run \"Tapdeck -RegServer\" with the Tapdeck you want to use, and try "   \
    "again.")                                                                                                       \
  X(com::RPC_E_DISCONNECTED, "The Tapdeck window was closed, or Tapdeck ended.")                                   \
  X(com::RPC_E_TIMEOUT, "Tapdeck did not answer in time.")

// The sentence of a result; empty for a result without one.
std::string SoftkeysResultText(com::HRESULT hr);

}  // namespace clavo::automation
