#pragma once
// The control's registration under HKEY_CLASSES_ROOT: its two ProgIDs, its
// class (replaced whole) with the in-process server path, and its type
// library and interface. Unregistering removes them again; the CLSID key
// itself stays.
#include <string>

#include "clavo/com/HResult.h"
#include "clavo/platform/Registry.h"

namespace clavo::control {

inline constexpr com::HRESULT SELFREG_E_CLASS = com::makeHResult(0x80040201);

// `modulePath`: the library's full path. S_OK, or SELFREG_E_CLASS when the
// registry could not be written (nothing is then changed).
com::HRESULT RegisterCtrl(Registry& registry, const std::string& modulePath);
com::HRESULT UnregisterCtrl(Registry& registry);

// The ProgID the registry gives for the control's class, or empty.
std::string RegisteredProgId(Registry& registry);

}  // namespace clavo::control
