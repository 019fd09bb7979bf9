/*
 * Checks the registry that maps language names, compared without case, to a class id and an engine
 * factory, and that creates engines by class id or by name.
 */
#include <gtest/gtest.h>

#include "clavo/script/FakeScriptEngine.h"
#include "clavo/script/ScriptLanguages.h"

using namespace clavo::script;
using namespace clavo::com;

TEST(ScriptLanguageRegistry, FindsLanguagesByNameWithoutCaseAndCreatesByClass) {
  ScriptLanguageRegistry registry;
  int created = 0;
  registry.registerLanguage(u"VBScript", CLSID_VBScript, [&] {
    ++created;
    return ComPtr<ScriptEngine>(makeCom<FakeScriptEngine>());
  });
  Guid clsid;
  EXPECT_EQ(registry.clsidFromProgId(u"vbscript", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_VBScript);
  EXPECT_EQ(registry.clsidFromProgId(u"Klingon", &clsid), CO_E_CLASSSTRING);
  // An unknown name yields CO_E_CLASSSTRING and leaves GUID_NULL in the out value.
  EXPECT_EQ(clsid, GUID_NULL);

  ComPtr<ScriptEngine> engine;
  EXPECT_EQ(registry.createEngine(CLSID_VBScript, engine.put()), S_OK);
  EXPECT_TRUE(engine);
  EXPECT_EQ(registry.createEngine(CLSID_JScript, engine.put()), REGDB_E_CLASSNOTREG);
  // An unregistered class fails with REGDB_E_CLASSNOTREG and clears the out pointer.
  EXPECT_FALSE(engine);
  EXPECT_EQ(registry.createEngine(u"VBSCRIPT", engine.put()), S_OK);
  // Each successful creation calls the factory once: one by class and one by name make 2.
  EXPECT_EQ(created, 2);

  registry.unregisterLanguage(u"vbScript");
  EXPECT_EQ(registry.createEngine(u"VBScript", engine.put()), CO_E_CLASSSTRING);
}

TEST(ScriptLanguageRegistry, ReRegisteringReplacesTheFactory) {
  ScriptLanguageRegistry registry;
  registry.registerLanguage(u"VBScript", CLSID_VBScript, [] { return ComPtr<ScriptEngine>(); });
  ComPtr<ScriptEngine> engine;
  // A factory that returns no engine is reported as E_OUTOFMEMORY.
  EXPECT_EQ(registry.createEngine(u"VBScript", engine.put()), E_OUTOFMEMORY);
  registry.registerLanguage(u"VBScript", CLSID_VBScript,
                            [] { return ComPtr<ScriptEngine>(makeCom<FakeScriptEngine>()); });
  EXPECT_EQ(registry.createEngine(u"VBScript", engine.put()), S_OK);
}
