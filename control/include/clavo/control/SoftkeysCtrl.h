#pragma once
// The control object qnSoftkeysCtrl and its class object. The control shows
// nothing at run time: it forwards its members to the runtime's automation
// object, which it creates on first use (a property in user mode, any
// method) through its connector and keeps until it is destroyed. While the
// container's ambient UserMode is false every property fails with
// CTL_E_GETNOTSUPPORTED; a container without ambient properties counts as
// user mode. Failures leave error information under the control's ProgID.
// It persists its extent in a 12-byte stream (marker 0x700, width, height
// in HIMETRIC), also as the stream "Contents" of a storage, and has the
// safety options of IObjectSafety. While its container designs it draws a
// placeholder (a rectangle over its bounds, the library's icon at their
// top-left corner); its class information names its interface and no
// events.
#include <cstdint>

#include "clavo/com/ClassFactory.h"
#include "clavo/com/OleControl.h"
#include "clavo/control/RuntimeLink.h"

namespace clavo::control {

// The persisted stream's format marker; later markers are refused.
inline constexpr std::uint32_t kPersistMarker = 0x700;
inline constexpr std::uint32_t kPersistSize = 12;

// 32 pixels in HIMETRIC at the logical 96 pixels per inch: 847.
com::SizeL NaturalSize();

// Where the control finds its ProgID for error information (the registry's
// ProgID of its class, else the built-in one).
using ProgIdSource = std::function<std::u16string()>;

// The class object of qnSoftkeysControl; each control it makes connects to
// the runtime through `connector`.
com::ComPtr<com::IClassFactory> CreateCtrlClassFactory(RuntimeConnector connector, ProgIdSource progId);

// Live controls plus server locks: the library may be unloaded at 0.
long ModuleLockCount();

}  // namespace clavo::control
