#pragma once
// The runtime's automation object as the control reaches it: the entries of
// IqnSoftkeys that the control forwards to, under the control's names and
// argument types (the runtime's Wait is unsigned; its bits pass through).
// A failing entry may leave the runtime's error information on the calling
// thread (com::GetErrorInfo). The automation client implements it over the
// bus; tests use a fake.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "clavo/control/CtrlTable.h"

namespace clavo::control {

class RuntimeLink {
 public:
  virtual ~RuntimeLink() = default;
#define CLAVO_CTRL_DECLARE_LINK(entry, dispid, kind, member, shape, runtimeEntry) \
  virtual com::HRESULT CLAVO_CTRL_NAME(kind, member)(CLAVO_CTRL_PARAMS_##shape) = 0;
  CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CTRL_DECLARE_LINK)
#undef CLAVO_CTRL_DECLARE_LINK
};

// Creates the runtime's object: S_OK with a link, E_NOINTERFACE when the
// object lacks IqnSoftkeys (no link), or the creation's failure code.
using RuntimeConnector = std::function<com::HRESULT(std::unique_ptr<RuntimeLink>* out)>;

}  // namespace clavo::control
