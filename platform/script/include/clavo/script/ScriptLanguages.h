#pragma once
// Script languages by programmatic identifier ("VBScript") and class id.
// Engines register a factory here; hosts look the language up by name
// (CLSIDFromProgID-like) and create engines by class id.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "clavo/script/ScriptEngine.h"

namespace clavo::script {

inline constexpr Guid CLSID_VBScript = com::guid("B54F3741-5B07-11CF-A4B0-00AA004A55E8");
inline constexpr Guid CLSID_JScript = com::guid("F414C260-6AC0-11CF-B6D1-00AA00BBBB58");

using ScriptEngineFactory = std::function<ComPtr<ScriptEngine>()>;

class ScriptLanguageRegistry {
 public:
  // The process-wide registry.
  static ScriptLanguageRegistry& instance();

  // Adds a language, or replaces the one with the same identifier (compared
  // without regard to case) or the same class id.
  void registerLanguage(std::u16string progId, Guid clsid, ScriptEngineFactory factory);
  void unregisterLanguage(std::u16string_view progId);

  // CO_E_CLASSSTRING when no language has that identifier.
  HRESULT clsidFromProgId(std::u16string_view progId, Guid* clsid) const;
  // REGDB_E_CLASSNOTREG when no language has that class; E_OUTOFMEMORY when
  // the factory gives nothing.
  HRESULT createEngine(const Guid& clsid, ScriptEngine** engine) const;
  HRESULT createEngine(std::u16string_view progId, ScriptEngine** engine) const;

 private:
  struct Entry {
    std::u16string progId;
    Guid clsid;
    ScriptEngineFactory factory;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace clavo::script
