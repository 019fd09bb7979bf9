/*
 * Writes and removes the registry rows under ClassesRoot that describe the control's class, its
 * two ProgIDs, its type library and its dispatch interface, and reads back the ProgID recorded for
 * the class. The three key helpers give the roots that both RegisterCtrl and UnregisterCtrl use,
 * so whatever registration writes beneath them is removed whole on unregistration. Both go through
 * a RegistryBatch, and the result of its commit decides whether S_OK or SELFREG_E_CLASS is
 * returned.
 */
#include "clavo/control/CtrlRegistration.h"

#include <filesystem>
#include <optional>

#include "clavo/control/CtrlTable.h"

namespace clavo::control {

namespace {

// Each root is its prefix followed by the GUID's string form; registration, unregistration and
// RegisteredProgId all build paths from these, so they agree.
std::string clsidKey() { return "CLSID\\" + CLSID_qnSoftkeysControl.toString(); }
std::string typeLibKey() { return "TypeLib\\" + LIBID_ClavoLib.toString(); }
std::string interfaceKey() { return "Interface\\" + IID_IqnSoftkeysCtrl.toString(); }

// A key, and one value of it when given (name "" is the default value).
struct RegEntry {
  std::string key;
  // With no value, the row only creates the key, as the register loop skips setString.
  std::optional<std::string> value = std::nullopt;
  // The empty name writes the key's default value.
  std::string name = {};
};

// The module path fills four rows: InprocServer32's default, ToolboxBitmap32 with ", 101"
// appended, the type library's 0\linux path, and HELPDIR as its parent directory. For example,
// "/opt/x/lib.so" gives "/opt/x", and a bare file name gives "".
std::vector<RegEntry> entries(const std::string& module) {
  const std::string clsid = CLSID_qnSoftkeysControl.toString();
  const std::string libid = LIBID_ClavoLib.toString();
  const std::string progId(kProgId), independent(kVersionIndependentProgId), description(kClassDescription);
  const std::string version(kLibraryVersion);
  // The type library's rows sit under its version, but UnregisterCtrl deletes typeLibKey() whole,
  // so every version goes with it.
  const std::string clsKey = clsidKey(), libKey = typeLibKey() + "\\" + version, ifKey = interfaceKey();
  // Two rows repeat a key to set a named value beside the default one written by the row before.
  return {
      {progId, description},
      {progId + "\\CLSID", clsid},
      {progId + "\\Insertable"},
      {independent, description},
      {independent + "\\CLSID", clsid},
      {independent + "\\CurVer", progId},
      {clsKey, description},
      {clsKey + "\\ProgID", progId},
      {clsKey + "\\VersionIndependentProgID", independent},
      {clsKey + "\\Programmable"},
      {clsKey + "\\InprocServer32", module},
      {clsKey + "\\InprocServer32", "Apartment", "ThreadingModel"},
      {clsKey + "\\Control"},
      {clsKey + "\\Insertable"},
      {clsKey + "\\ToolboxBitmap32", module + ", 101"},
      // Recompose on resize, cannot link inside, inside-out, activate when
      // visible, invisible at run time, set client site first.
      {clsKey + "\\MiscStatus", "0"},
      {clsKey + "\\MiscStatus\\1", "132497"},
      {clsKey + "\\TypeLib", libid},
      {clsKey + "\\Version", version},
      {libKey, std::string(kLibraryHelp)},
      {libKey + "\\0\\linux", module},
      {libKey + "\\FLAGS", "0"},
      {libKey + "\\HELPDIR", std::filesystem::path(module).parent_path().string()},
      {ifKey, "IqnSoftkeysCtrl"},
      {ifKey + "\\TypeLib", libid},
      {ifKey + "\\TypeLib", version, "Version"},
  };
}

}  // namespace

com::HRESULT RegisterCtrl(Registry& registry, const std::string& modulePath) {
  // Every step below runs inside this batch, and only its commit result can turn a run whose rows
  // all succeeded into S_OK.
  RegistryBatch batch(registry);
  // The class key is replaced whole.
  registry.deleteKey(RootKey::ClassesRoot, clsidKey());
  // The first key that cannot be created or value that cannot be set returns SELFREG_E_CLASS
  // before commit is reached.
  for (const RegEntry& e : entries(modulePath)) {
    RegKey key;
    if (registry.createKey(RootKey::ClassesRoot, e.key, KEY_ALL_ACCESS, key) != RegResult::Success)
      return SELFREG_E_CLASS;
    if (e.value && key.setString(e.name, AnsiView(*e.value)) != RegResult::Success) return SELFREG_E_CLASS;
  }
  return batch.commit() == RegResult::Success ? com::S_OK : SELFREG_E_CLASS;
}

// The deleteKey results are ignored, so keys that are already absent do not fail unregistration;
// only the commit decides.
com::HRESULT UnregisterCtrl(Registry& registry) {
  RegistryBatch batch(registry);
  for (const std::string& key : {std::string(kProgId), std::string(kVersionIndependentProgId), clsidKey(),
                                 typeLibKey(), interfaceKey()})
    registry.deleteKey(RootKey::ClassesRoot, key);
  // TypeLib and Interface are shared parents, removed only when no other entry is left beneath
  // them.
  registry.deleteKeyIfEmpty(RootKey::ClassesRoot, "TypeLib");
  registry.deleteKeyIfEmpty(RootKey::ClassesRoot, "Interface");
  return batch.commit() == RegResult::Success ? com::S_OK : SELFREG_E_CLASS;
}

// Gives the default value of the class's ProgID subkey, or an empty string when the key cannot be
// opened or the value cannot be read.
std::string RegisteredProgId(Registry& registry) {
  RegKey key;
  if (registry.openKey(RootKey::ClassesRoot, clsidKey() + "\\ProgID", KEY_READ, key) != RegResult::Success) return {};
  return key.readString("").value_or(AnsiString()).bytes();
}

}  // namespace clavo::control
