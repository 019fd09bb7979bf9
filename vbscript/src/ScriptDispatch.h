/*
 * VBScriptEngine carries the script-engine interface that the host drives and, as InterpreterHost,
 * answers the interpreter's questions about named items, global members and dialogs.
 * ScriptDispatch holds the engine and asks it for the interpreter on each call, so it finds none
 * once the engine is closed.
 */
#pragma once
// The engine class and the IDispatch over a script's global procedures and
// variables (GetScriptDispatch): names map to DISPIDs index + 1.
#include <functional>
#include <vector>

#include "DispatchBase.h"
#include "Interpreter.h"
#include "clavo/script/ScriptEngine.h"

namespace clavo::vbscript {

class VBScriptEngine : public com::ComObject<script::ScriptEngine>, public InterpreterHost {
 public:
  VBScriptEngine();
  ~VBScriptEngine() override;

  com::HRESULT SetScriptSite(script::ScriptSite* site) override;
  com::HRESULT SetScriptState(script::ScriptState state) override;
  com::HRESULT Close() override;
  com::HRESULT AddNamedItem(const std::u16string& name, std::uint32_t flags) override;
  com::HRESULT GetScriptDispatch(const std::u16string& itemName, com::IDispatch** dispatch) override;
  com::HRESULT InterruptScript() override;
  com::HRESULT SetRunBudget(std::chrono::milliseconds budget) override;
  com::HRESULT SetMemoryCeiling(std::size_t bytes) override;
  com::HRESULT InitNew() override;
  com::HRESULT ParseScriptText(const std::u16string& code, const std::u16string& itemName,
                               com::IUnknown* context, const std::u16string& delimiter,
                               std::uint32_t sourceContext, std::uint32_t startingLine, std::uint32_t flags,
                               com::Variant* result, com::ExcepInfo* excepInfo) override;

  // InterpreterHost.
  ComPtr<IDispatch> namedItem(const std::u16string& lowerName) override;
  bool findGlobalMember(const std::u16string& name, ComPtr<IDispatch>& object, com::DISPID& id) override;
  ComPtr<script::ScriptDialogs> dialogs() override;
  // Script code that the interpreter starts on the host's behalf goes through the same run as
  // calls from outside.
  com::HRESULT runScript(const std::function<void()>& body, com::ExcepInfo* excepInfo) override {
    return run(body, excepInfo);
  }

  // For the script dispatch: runs script code with the budget, reporting
  // errors to the site.
  com::HRESULT run(const std::function<void()>& body, com::ExcepInfo* excepInfo);
  // Null once the state is Closed, which ScriptDispatch turns into E_UNEXPECTED.
  Interpreter* interpreter() { return state_ == script::ScriptState::Closed ? nullptr : interpreter_.get(); }

 private:
  // A named item: its name as given and in lower case for lookup, its flags and its object.
  struct NamedItem {
    std::u16string name, lower;
    std::uint32_t flags;
    ComPtr<IDispatch> object;
    bool asked;
  };
  enum class Pending { None, Reset, Close };
  void changeState(script::ScriptState state);
  void reset();
  void terminateObjects();
  com::HRESULT report(const ScriptFailure& f, bool compile, com::ExcepInfo* excepInfo);
  ComPtr<IDispatch> itemObject(NamedItem& item);

  ComPtr<script::ScriptSite> site_;
  script::ScriptState state_ = script::ScriptState::Uninitialized;
  std::vector<NamedItem> items_;
  std::unique_ptr<Interpreter> interpreter_;
  // The default run budget: 10000 ms, ten seconds.
  std::chrono::milliseconds budget_{10000};
  std::size_t memoryCeiling_ = script::kDefaultMemoryCeiling;
  int running_ = 0;
  Pending pending_ = Pending::None;  // reset or close asked for while running
  std::u16string currentCode_;
  std::uint32_t currentLine_ = 0, currentContext_ = 0;
};

class ScriptDispatch : public UntypedDispatch {
 public:
  explicit ScriptDispatch(VBScriptEngine* engine) : engine_(engine) {}
  com::HRESULT GetIDsOfNames(const com::Guid&, const char16_t* const* names, std::uint32_t count, com::LCID,
                             com::DISPID* ids) override;
  com::HRESULT Invoke(com::DISPID id, const com::Guid&, com::LCID, std::uint16_t flags, com::DispParams* params,
                      com::Variant* result, com::ExcepInfo* excepInfo, std::uint32_t*) override;

 private:
  // Held through a ComPtr, so the engine stays alive as long as this dispatch does.
  ComPtr<VBScriptEngine> engine_;
};

}  // namespace clavo::vbscript
