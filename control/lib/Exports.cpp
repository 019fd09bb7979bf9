// The library's only visible symbols (Clavo.map keeps everything else
// local): the class object of qnSoftkeysControl, whether the library may go,
// and its registration under HKEY_CLASSES_ROOT with its own path.
#include <dlfcn.h>

#include <filesystem>

#include "RuntimeConnection.h"
#include "clavo/control/CtrlRegistration.h"
#include "clavo/control/SoftkeysCtrl.h"
#include "clavo/platform/CodePage.h"

#define CLAVO_EXPORT extern "C" __attribute__((visibility("default")))

using namespace clavo;
using namespace clavo::control;

namespace {

// The library's full path, as the registration names it.
std::string modulePath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&modulePath), &info) || !info.dli_fname) return {};
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(info.dli_fname, ec);
  return ec ? std::string(info.dli_fname) : full.string();
}

std::u16string progId() {
  try {
    std::string registered = RegisteredProgId(Registry::instance());
    return ansiToUtf16(AnsiView(registered.empty() ? std::string(kProgId) : registered));
  } catch (...) {
    return ansiToUtf16(AnsiView(std::string(kProgId)));
  }
}

}  // namespace

CLAVO_EXPORT com::HRESULT DllCanUnloadNow() { return ModuleLockCount() == 0 ? com::S_OK : com::S_FALSE; }

CLAVO_EXPORT com::HRESULT DllGetClassObject(const com::Guid* clsid, const com::Guid* iid, void** out) {
  if (!out) return com::E_POINTER;
  *out = nullptr;
  if (!clsid || !iid) return com::E_INVALIDARG;
  if (*clsid != CLSID_qnSoftkeysControl) return com::CLASS_E_CLASSNOTAVAILABLE;
  try {
    return CreateCtrlClassFactory(ConnectRuntime, progId)->QueryInterface(*iid, out);
  } catch (...) {
    return com::E_OUTOFMEMORY;
  }
}

CLAVO_EXPORT com::HRESULT DllRegisterServer() {
  try {
    return RegisterCtrl(Registry::instance(), modulePath());
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

CLAVO_EXPORT com::HRESULT DllUnregisterServer() {
  try {
    return UnregisterCtrl(Registry::instance());
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}
