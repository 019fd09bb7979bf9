#pragma once
// IqnSoftkeysCtrl, the control's dual interface: IDispatch, then one entry
// per row of the table in CtrlTable.h, in the table's order.
#include <cstdint>
#include <string>

#include "clavo/com/Dispatch.h"
#include "clavo/control/CtrlTable.h"

namespace clavo::control {

class IqnSoftkeysCtrl : public com::IDispatch {
 public:
  static constexpr com::Guid iid = IID_IqnSoftkeysCtrl;
#define CLAVO_CTRL_DECLARE(entry, dispid, kind, member, shape, runtimeEntry) \
  virtual com::HRESULT CLAVO_CTRL_NAME(kind, member)(CLAVO_CTRL_PARAMS_##shape) = 0;
  CLAVO_IQNSOFTKEYSCTRL_ENTRIES(CLAVO_CTRL_DECLARE)
#undef CLAVO_CTRL_DECLARE
};

}  // namespace clavo::control
