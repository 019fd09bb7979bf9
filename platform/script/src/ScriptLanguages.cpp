/*
 * Keeps a process-wide table of script languages under one mutex, matching entries by identifier
 * without regard to case or by class id. createEngine copies the factory under the lock and calls
 * it after releasing it, so a factory may use the registry itself without deadlocking.
 */
#include "clavo/script/ScriptLanguages.h"

#include <algorithm>

#include "clavo/platform/CodePage.h"

namespace clavo::script {

ScriptLanguageRegistry& ScriptLanguageRegistry::instance() {
  static ScriptLanguageRegistry registry;
  return registry;
}

void ScriptLanguageRegistry::registerLanguage(std::u16string progId, Guid clsid,
                                              ScriptEngineFactory factory) {
  std::lock_guard lock(mutex_);
  // Removes every entry sharing the identifier or the class id before adding, so each is held at
  // most once: registering "vbscript" with a new class id replaces "VBScript".
  std::erase_if(entries_, [&](const Entry& e) { return sameText(e.progId, progId) || e.clsid == clsid; });
  entries_.push_back({std::move(progId), clsid, std::move(factory)});
}

void ScriptLanguageRegistry::unregisterLanguage(std::u16string_view progId) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return sameText(e.progId, progId); });
}

// The first match wins; on failure *clsid is set to GUID_NULL.
HRESULT ScriptLanguageRegistry::clsidFromProgId(std::u16string_view progId, Guid* clsid) const {
  if (!clsid) return com::E_POINTER;
  std::lock_guard lock(mutex_);
  for (const Entry& e : entries_) {
    if (sameText(e.progId, progId)) {
      *clsid = e.clsid;
      return com::S_OK;
    }
  }
  *clsid = com::GUID_NULL;
  return com::CO_E_CLASSSTRING;
}

HRESULT ScriptLanguageRegistry::createEngine(const Guid& clsid, ScriptEngine** engine) const {
  if (!engine) return com::E_POINTER;
  *engine = nullptr;
  ScriptEngineFactory factory;
  {
    std::lock_guard lock(mutex_);
    // Because registration keeps class ids unique, at most one entry matches.
    for (const Entry& e : entries_)
      if (e.clsid == clsid) factory = e.factory;
  }
  if (!factory) return com::REGDB_E_CLASSNOTREG;
  ComPtr<ScriptEngine> created = factory();
  if (!created) return com::E_OUTOFMEMORY;
  *engine = created.detach();
  return com::S_OK;
}

HRESULT ScriptLanguageRegistry::createEngine(std::u16string_view progId, ScriptEngine** engine) const {
  Guid clsid;
  HRESULT hr = clsidFromProgId(progId, &clsid);
  if (com::failed(hr)) {
    // Cleared here because the other overload, which clears it, is not reached.
    if (engine) *engine = nullptr;
    return hr;
  }
  return createEngine(clsid, engine);
}

}  // namespace clavo::script
