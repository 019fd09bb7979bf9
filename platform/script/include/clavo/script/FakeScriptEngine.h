#pragma once
// A scriptable, recording script engine for testing hosts. Tests define
// procedures as C++ callables; the engine logs every call the host makes
// ("SetScriptSite", "AddNamedItem Clavo 14", "ParseScriptText", "Invoke
// OnKey", "SetScriptState 2", "Close", ...) and can report errors to the
// site like a real engine.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "clavo/script/ScriptErrorInfo.h"

namespace clavo::script {

class FakeScriptEngine : public com::ComObject<ScriptEngine> {
 public:
  using Procedure =
      std::function<HRESULT(FakeScriptEngine& engine, const std::vector<Variant>& args, Variant* result)>;

  std::vector<std::string> log;
  std::vector<std::pair<std::u16string, std::uint32_t>> namedItems;
  std::u16string parsedText;

  // Procedures the script dispatch offers (names compared without regard to
  // case). Defined by the test before or after parsing.
  void defineProcedure(const std::u16string& name, Procedure procedure);
  // When set, ParseScriptText reports this error to the site and fails with
  // SCRIPT_E_REPORTED.
  std::optional<ScriptErrorDetails> parseError;
  // Reports an error to the site now; answers what the site answered.
  HRESULT reportError(const ScriptErrorDetails& details);
  // The object of a named item, asked of the site as a real engine does.
  ComPtr<IDispatch> itemObject(const std::u16string& name);
  ComPtr<ScriptSite> site() const { return site_; }
  std::chrono::milliseconds budget() const { return budget_; }
  std::size_t memoryCeiling() const { return memoryCeiling_; }

  HRESULT SetScriptSite(ScriptSite* site) override;
  HRESULT SetScriptState(ScriptState state) override;
  HRESULT Close() override;
  HRESULT AddNamedItem(const std::u16string& name, std::uint32_t flags) override;
  HRESULT GetScriptDispatch(const std::u16string& itemName, IDispatch** dispatch) override;
  HRESULT InterruptScript() override;
  HRESULT SetRunBudget(std::chrono::milliseconds budget) override;
  HRESULT SetMemoryCeiling(std::size_t bytes) override;
  HRESULT InitNew() override;
  HRESULT ParseScriptText(const std::u16string& code, const std::u16string& itemName,
                          IUnknown* context, const std::u16string& delimiter,
                          std::uint32_t sourceContext, std::uint32_t startingLine,
                          std::uint32_t flags, Variant* result, ExcepInfo* excepInfo) override;

  // Used by the script dispatch.
  std::vector<std::u16string> procedureNames;
  std::vector<Procedure> procedures;

 private:
  void changeState(ScriptState state);
  ComPtr<ScriptSite> site_;
  ScriptState state_ = ScriptState::Uninitialized;
  std::chrono::milliseconds budget_{0};
  std::size_t memoryCeiling_ = 0;
};

}  // namespace clavo::script
