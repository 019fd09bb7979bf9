#pragma once
// THsScript: hosts one script engine for one script text in one language.
// The owner hands it the text and the language and adds named objects; the
// host creates the engine on the first call, adds the named objects, parses
// the text once, and calls procedures by name. Script errors are stored,
// announced through OnError and then handed to the application's exception
// handler, so callers continue normally.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clavo/com/Dispatch.h"
#include "clavo/model/core/Component.h"
#include "clavo/script/ScriptEngine.h"
#include "clavo/scripting/DispatchList.h"
#include "clavo/scripting/ScriptHostErrors.h"
#include "clavo/scripting/ScriptVariables.h"

namespace clavo::scripting {

// (Sender, aFunction)
using TOnScriptFunctionNotFound = model::Event<void(model::TObject* sender, const std::string& function)>;

// AddNamedItem flags of the named objects.
inline constexpr std::uint32_t kNamedItemFlags = script::SCRIPTITEM_ISVISIBLE | script::SCRIPTITEM_ISSOURCE;
inline constexpr std::uint32_t kGlobalNamedItemFlags = kNamedItemFlags | script::SCRIPTITEM_GLOBALMEMBERS;

class THsCustomScript : public model::TComponent {
  CLAVO_CLASS()
 public:
  // How long one call into the script may run before it is stopped; the
  // README's section on scripts gives the same figure to users.
  static constexpr std::chrono::milliseconds kDefaultRunBudget{5000};

  explicit THsCustomScript(model::TComponent* owner);
  ~THsCustomScript() override;

  const std::u16string& Language() const { return language_; }
  // Selects the engine by language name and releases the current engine.
  // An unknown name empties Language and raises EHsLanguageNotSupported;
  // the current engine, if any, stays.
  void SetLanguage(const std::u16string& language);
  // The same without raising: false where SetLanguage raises.
  bool TrySetLanguage(const std::u16string& language);
  const com::Guid& ClsId() const { return clsId_; }
  const std::u16string& Code() const { return code_; }
  // A text that differs releases the engine (and the script's globals).
  void SetCode(const std::u16string& code);

  // Takes a new script: the code, then the language. An unknown language
  // does not raise: the engine is released, later calls do nothing, and the
  // message is returned once for the caller to report.
  std::optional<std::string> LoadScript(const std::u16string& code, const std::u16string& language);

  // Calls a script procedure. `args`: Empty or Null for none, an array for
  // several (in array order), any other value for one. Errors inside the
  // script reach OnError and the application's handler; an unknown
  // procedure goes to OnScriptFunctionNotFound, or raises
  // EHsScriptFunctionNotFound without one.
  void CallFunction(const std::u16string& name, const com::Variant& args, com::Variant& result);
  // Creates the engine and runs the code's global part now, unless an
  // engine runs it already; false when that failed (the error has been
  // reported as any script error is).
  bool Prepare();
  // A call without arguments, when there is code.
  virtual void Run(const std::string& name, com::Variant& result);
  virtual void Execute(const std::string& name);

  // Registers a named object (a name already present raises
  // EHsDuplicateDispatch) and releases the engine.
  virtual void AddDispatch(const std::u16string& name, com::IDispatch* object, bool global);
  // The process-wide named objects first, then the host's own; raises
  // EHsDispatchObjectNotFound.
  virtual com::ComPtr<com::IDispatch> GetDispatch(const std::string& name);
  // Forgets the host's named objects ("Script" and "hsVariants" included)
  // and the engine.
  virtual void Reset();
  // Raises a pending error through the application's handler.
  virtual void CheckError();

  const THsScriptError* LastError() const { return lastError_.get(); }
  std::int32_t ErrorCode() const { return errorCode_; }
  // The 0-based line of Code (lines end at CR LF, LF or CR); "" past the end.
  AnsiString GetCodeLine(std::int32_t index) const;

  // Longest run of one call into the engine before the engine stops it and
  // reports a script error.
  std::chrono::milliseconds RunBudget() const { return runBudget_; }
  void SetRunBudget(std::chrono::milliseconds budget);
  // Most bytes of script values the engine lets a script hold.
  void SetMemoryCeiling(std::size_t bytes);
  // Message and input boxes: offered to engines through the site, and used
  // to show script errors when the program installed no exception handler.
  void SetDialogs(script::ScriptDialogs* dialogs) { dialogs_ = com::ComPtr<script::ScriptDialogs>(dialogs); }
  script::ScriptDialogs* Dialogs() const { return dialogs_.get(); }
  std::uintptr_t WindowHandle() const { return windowHandle_; }

  ThsVar* Vars() const { return vars_.get(); }
  const THsDispatchList& DispatchList() const { return dispatchList_; }
  // The engine while one exists.
  script::ScriptEngine* Engine() const { return engine_.get(); }

  model::TNotifyEvent OnError;
  TOnScriptFunctionNotFound OnScriptFunctionNotFound;
  THsVarChangeEvent OnVarChange;
  THsVarEvent OnVarDelete;
  THsVarEvent OnVarAdd;

 protected:
  friend class THsActiveScriptSite;
  void SetEngine(com::ComPtr<script::ScriptEngine> engine);
  bool EnsureEngine();
  bool AddNamedItems();
  bool ParseCode(const std::u16string& text);
  void SetLastError(std::unique_ptr<THsScriptError> error);
  // Hands an error to the application: its handler, or a message box.
  void HandleException(const Exception& error);

 private:
  std::u16string language_;
  com::Guid clsId_;
  std::u16string code_;
  std::unique_ptr<THsScriptError> lastError_;
  std::int32_t errorCode_ = 0;
  std::uintptr_t windowHandle_ = 0;
  THsDispatchList dispatchList_;
  std::unique_ptr<ThsVar> vars_;
  com::ComPtr<script::ScriptEngine> engine_;
  com::ComPtr<script::ScriptSite> site_;
  std::chrono::milliseconds runBudget_ = kDefaultRunBudget;
  std::size_t memoryCeiling_ = script::kDefaultMemoryCeiling;
  com::ComPtr<script::ScriptDialogs> dialogs_;
};

// Publishes Code, Language and the events after Name and Tag.
class THsScript : public THsCustomScript {
  CLAVO_CLASS()
 public:
  explicit THsScript(model::TComponent* owner) : THsCustomScript(owner) {}
};

}  // namespace clavo::scripting
