#pragma once
// Late-bound calls to objects through IDispatch, with failures turned into
// VBScript errors (438 for unknown members, the object's own description
// for DISP_E_EXCEPTION).
#include <string>
#include <vector>

#include "clavo/com/Dispatch.h"

namespace clavo::vbscript {

// Calls member `name` (DISPID_VALUE when empty) with arguments in source
// order. `detail` names the expression in error texts.
com::Variant invokeByName(com::IDispatch* object, const std::u16string& name, std::uint16_t flags,
                          std::vector<com::Variant>& args, const std::u16string& detail);
com::Variant invokeById(com::IDispatch* object, com::DISPID id, std::uint16_t flags,
                        std::vector<com::Variant>& args, const std::u16string& detail);
// obj.name(args) = value (Set: put by reference).
void putByName(com::IDispatch* object, const std::u16string& name, bool isSet,
               std::vector<com::Variant>& args, com::Variant value, const std::u16string& detail);
void putById(com::IDispatch* object, com::DISPID id, bool isSet, std::vector<com::Variant>& args,
             com::Variant value, const std::u16string& detail);
// Throws the script error of a failed Invoke: the object's own number, text
// and source for DISP_E_EXCEPTION, VBScript's error for the result
// otherwise.
[[noreturn]] void raiseInvokeFailure(com::HRESULT hr, const com::ExcepInfo& info, const std::u16string& detail);

}  // namespace clavo::vbscript
