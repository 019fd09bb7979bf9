#pragma once
// What the parts of the runtime's Qt window (the window itself, its tray
// icon, its desktop services) share: the way they run a step of the
// window's logic, texts in the code page shown by Qt, and Qt's X
// connection.
#include <QGuiApplication>
#include <QString>
#include <functional>
#include <string>

#include "clavo/platform/CodePage.h"
#include "clavo/runtime/TfrmTapdeck.h"

namespace clavo::runtime {

// A step of the window's logic, and how the parts run one: nothing before
// the logic is attached, and whatever the step throws is dropped.
using LogicStep = std::function<void(TfrmTapdeck&)>;
using LogicRunner = std::function<void(const LogicStep&)>;

// Qt's connection to the X server; null on other platforms.
inline xcb_connection_t* xcbConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace clavo::runtime
