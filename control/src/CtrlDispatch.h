#pragma once
// IDispatch of the control over its table: names to DISPIDs (member names
// and the methods' argument names, without regard to case) and Invoke to
// the interface entries, converting arguments and results.
#include "clavo/com/Dispatch.h"
#include "clavo/control/IqnSoftkeysCtrl.h"

namespace clavo::control {

com::HRESULT CtrlIDsOfNames(const char16_t* const* names, std::uint32_t count, com::DISPID* ids);

// A failing entry reported through `excepInfo` (when given) from the
// thread's error information, answering DISP_E_EXCEPTION.
com::HRESULT InvokeCtrl(IqnSoftkeysCtrl& ctrl, com::DISPID member, std::uint16_t flags, com::DispParams* params,
                        com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t* argErr);

}  // namespace clavo::control
