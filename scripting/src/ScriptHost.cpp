/*
 * Hosts one script on a language engine. Code and language are set first, and EnsureEngine builds
 * the engine lazily, adds every named dispatch object, then parses the whole code. New code, a
 * supported language, an added dispatch object, Reset, and each reported error all drop the engine
 * through SetEngine(nullptr), so the next call rebuilds and reparses it. CallFunction finds a
 * function in the engine's dispatch, passes the arguments reversed, and afterwards reports any
 * error stored through SetLastError. Change, add and delete events from the owned ThsVar are
 * forwarded to this component's own events.
 */
#include "clavo/scripting/ScriptHost.h"

#include <exception>

#include "ScriptSite.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/ScriptLanguages.h"
#include "clavo/scripting/ApplicationExceptions.h"
#include "clavo/scripting/DispatchWrapper.h"

namespace clavo::scripting {

using com::HRESULT;
using com::Variant;
using script::ScriptEngine;
using script::ScriptLanguageRegistry;
using script::ScriptState;

const model::ClassInfo& THsCustomScript::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<THsCustomScript>("THsCustomScript", &model::TComponent::staticClassInfo()).build();
  return info;
}

namespace {
const model::TypeInfo& typeOnScriptFunctionNotFound() {
  static const model::TypeInfo t = model::makeMethodType("TOnScriptFunctionNotFound");
  return t;
}
const model::TypeInfo& typeVarChangeEvent() {
  static const model::TypeInfo t = model::makeMethodType("THsVarChangeEvent");
  return t;
}
const model::TypeInfo& typeVarEvent() {
  static const model::TypeInfo t = model::makeMethodType("THsVarEvent");
  return t;
}
}  // namespace

const model::ClassInfo& THsScript::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<THsScript>("THsScript", &THsCustomScript::staticClassInfo())
          .creatable()
          .wideString("Code", &THsScript::Code, &THsScript::SetCode)
          .wideString("Language", &THsScript::Language, &THsScript::SetLanguage)
          .event<TOnScriptFunctionNotFound>("OnScriptFunctionNotFound", typeOnScriptFunctionNotFound(),
                                            &THsScript::OnScriptFunctionNotFound)
          .event<model::TNotifyEvent>("OnError", model::typeNotifyEvent(), &THsScript::OnError)
          .event<THsVarChangeEvent>("OnVarChange", typeVarChangeEvent(), &THsScript::OnVarChange)
          .event<THsVarEvent>("OnVarDelete", typeVarEvent(), &THsScript::OnVarDelete)
          .event<THsVarEvent>("OnVarAdd", typeVarEvent(), &THsScript::OnVarAdd)
          .build();
  return info;
}

THsCustomScript::THsCustomScript(model::TComponent* owner)
    : TComponent(owner), language_(u"VBScript"), clsId_(script::CLSID_VBScript), vars_(std::make_unique<ThsVar>()) {
  vars_->SetOnVarChange(THsVarChangeEvent(
      this, [this](model::TObject* sender, const std::string& name, bool& canChange, const Variant& oldValue,
                   Variant& newValue) {
        if (!OnVarChange) return;
        // The handler gets a copy of the old value, so it cannot change the value that ThsVar
        // passed in.
        Variant oldCopy = oldValue;
        OnVarChange(sender, name, canChange, oldCopy, newValue);
      }));
  vars_->SetOnVarDelete(THsVarEvent(this, [this](model::TObject* sender, const std::string& name) {
    if (OnVarDelete) OnVarDelete(sender, name);
  }));
  vars_->SetOnVarAdd(THsVarEvent(this, [this](model::TObject* sender, const std::string& name) {
    if (OnVarAdd) OnVarAdd(sender, name);
  }));
  // The host itself is added as "Script", not global, and the variables as the global
  // "hsVariants".
  AddDispatch(u"Script", ObjectToDispatch(this).get(), false);
  AddDispatch(u"hsVariants", ObjectToDispatch(vars_.get()).get(), true);
}

THsCustomScript::~THsCustomScript() {
  try {
    // The engine is released before the dispatch list is cleared, and both happen before vars_ is
    // freed.
    SetEngine(nullptr);
    dispatchList_.Clear();
  } catch (...) {
    // Releasing engines and wrappers reports nothing; nothing may leave a
    // destructor.
  }
  vars_.reset();
  lastError_.reset();
}

void THsCustomScript::SetLanguage(const std::u16string& language) {
  if (!TrySetLanguage(language)) throw EHsLanguageNotSupported(language);
}

// clsId_ takes the lookup's result even on failure. Failure empties language_ and keeps the
// engine; success drops the engine so the next run uses the new language.
bool THsCustomScript::TrySetLanguage(const std::u16string& language) {
  com::Guid clsid;
  HRESULT hr = ScriptLanguageRegistry::instance().clsidFromProgId(language, &clsid);
  clsId_ = clsid;
  if (com::failed(hr)) {
    language_.clear();
    return false;
  }
  language_ = language;
  SetEngine(nullptr);
  return true;
}

void THsCustomScript::SetCode(const std::u16string& code) {
  // The same code keeps the engine and its parsed state.
  if (code == code_) return;
  SetEngine(nullptr);
  code_ = code;
}

std::optional<std::string> THsCustomScript::LoadScript(const std::u16string& code, const std::u16string& language) {
  SetCode(code);
  // Returns nullopt on success, otherwise the error text; the code is stored either way.
  if (TrySetLanguage(language)) return std::nullopt;
  // The code is meant for that language: no engine of another one runs it.
  SetEngine(nullptr);
  return EHsLanguageNotSupported(language).message();
}

void THsCustomScript::SetRunBudget(std::chrono::milliseconds budget) {
  runBudget_ = budget;
  // A live engine gets the new budget now, and later engines get it in SetEngine.
  if (engine_) engine_->SetRunBudget(budget);
}

void THsCustomScript::SetMemoryCeiling(std::size_t bytes) {
  memoryCeiling_ = bytes;
  if (engine_) engine_->SetMemoryCeiling(bytes);
}

void THsCustomScript::SetEngine(com::ComPtr<ScriptEngine> engine) {
  // Setting the current engine again does nothing.
  if (engine == engine_) return;
  if (engine_) {
    com::ComPtr<ScriptEngine> old = std::move(engine_);
    // engine_ is emptied before the old engine shuts down, so anything the shutdown calls back
    // into sees no engine.
    engine_ = nullptr;
    old->SetScriptState(ScriptState::Uninitialized);
    site_ = nullptr;
  }
  engine_ = std::move(engine);
  if (!engine_) return;
  // Each engine gets a new site. InitNew runs only when the engine accepts the site, but the
  // budget and ceiling are applied either way.
  site_ = com::makeCom<THsActiveScriptSite>(this);
  if (com::succeeded(engine_->SetScriptSite(site_.get()))) engine_->InitNew();
  engine_->SetRunBudget(runBudget_);
  engine_->SetMemoryCeiling(memoryCeiling_);
}

bool THsCustomScript::AddNamedItems() {
  auto addAll = [this](const THsDispatchList& list) {
    for (int i = 0; i < list.Count(); ++i) {
      std::uint32_t flags = list.Objects(i).Global ? kGlobalNamedItemFlags : kNamedItemFlags;
      if (com::failed(engine_->AddNamedItem(ansiToUtf16(AnsiView(list.Names(i))), flags))) return false;
    }
    return true;
  };
  // The global list goes first, then this host's list; the first failure stops the adding.
  return addAll(GlobalDispatchList()) && addAll(dispatchList_);
}

bool THsCustomScript::EnsureEngine() {
  if (engine_) return true;
  try {
    com::ComPtr<ScriptEngine> engine;
    // A failed creation leaves engine_ null and returns false.
    if (com::failed(ScriptLanguageRegistry::instance().createEngine(clsId_, engine.put())) || !engine) return false;
    SetEngine(engine);
    if (!AddNamedItems()) {
      // A half-prepared engine would later run without its named objects.
      SetEngine(nullptr);
      return false;
    }
  } catch (...) {
    SetEngine(nullptr);
    return false;
  }
  // The script's top-level code may itself have released the engine (by
  // giving the host new code).
  if (!ParseCode(code_) || !engine_) {
    SetEngine(nullptr);
    return false;
  }
  return true;
}

bool THsCustomScript::ParseCode(const std::u16string& text) {
  // The local reference keeps the engine alive while parsing, since top-level code may drop
  // engine_.
  com::ComPtr<ScriptEngine> engine = engine_;
  if (!engine) return false;
  Variant result;
  com::ExcepInfo info;
  HRESULT hr = engine->ParseScriptText(text, u"", nullptr, u"", 0, 0, 0, &result, &info);
  // CheckError may drop the engine and report a stored error. Only S_OK counts as success, so
  // S_FALSE fails.
  CheckError();
  return hr == com::S_OK;
}

bool THsCustomScript::Prepare() {
  // The script may free its host during EnsureEngine, so CheckError runs only on a host that still
  // exists.
  WeakRef<THsCustomScript> alive(this);
  if (EnsureEngine()) return true;
  if (alive) CheckError();
  return false;
}

void THsCustomScript::CallFunction(const std::u16string& name, const Variant& args, Variant& result) {
  result.clear();
  if (!Prepare()) return;
  WeakRef<THsCustomScript> alive(this);
  com::ComPtr<ScriptEngine> engine = engine_;
  HRESULT hr = engine->SetScriptState(ScriptState::Connected);
  if (com::failed(hr)) throw EOleSysError(hr);
  com::ComPtr<com::IDispatch> dispatch;
  hr = engine->GetScriptDispatch(u"", dispatch.put());
  if (com::failed(hr) || !dispatch) throw EOleSysError(com::failed(hr) ? hr : com::E_UNEXPECTED);

  com::DISPID id = com::DISPID_UNKNOWN;
  const char16_t* names[] = {name.c_str()};
  // The return value of GetIDsOfNames is not checked; only an id left at DISPID_UNKNOWN means not
  // found. An assigned OnScriptFunctionNotFound replaces the exception.
  dispatch->GetIDsOfNames(com::GUID_NULL, names, 1, com::LOCALE_USER_DEFAULT, &id);
  if (id == com::DISPID_UNKNOWN) {
    if (OnScriptFunctionNotFound) {
      OnScriptFunctionNotFound(this, utf16ToAnsi(name).bytes());
      return;
    }
    throw EHsScriptFunctionNotFound(name);
  }

  // DispParams holds the arguments last first.
  std::vector<Variant> arguments;
  // For example, args [a, b, c] become rgvarg [c, b, a]. A single non-array value is one argument,
  // and an empty or null value is none.
  const Variant& a = args.deref();
  if (a.isArray()) {
    const auto& elements = a.array().elements();
    arguments.assign(elements.rbegin(), elements.rend());
  } else if (!a.isEmpty() && !a.isNull()) {
    arguments.push_back(a);
  }
  com::DispParams params;
  params.rgvarg = arguments.empty() ? nullptr : arguments.data();
  params.cArgs = std::uint32_t(arguments.size());
  Variant callResult;
  com::ExcepInfo info;
  // Errors inside the script reach the host through the site; an exception
  // that escapes the engine itself is held until the host is known to be
  // alive and the script's own error has been reported, then passed on.
  std::exception_ptr escaped;
  try {
    dispatch->Invoke(id, com::GUID_NULL, 0, com::DISPATCH_METHOD, &params, &callResult, &info, nullptr);
  } catch (...) {
    escaped = std::current_exception();
  }
  if (!alive) return;  // the script freed its host
  result = std::move(callResult);
  arguments.clear();
  CheckError();
  if (escaped) std::rethrow_exception(escaped);
}

void THsCustomScript::Run(const std::string& name, Variant& result) {
  result.clear();
  // With empty code nothing runs, and result stays cleared.
  if (!code_.empty()) CallFunction(ansiToUtf16(AnsiView(name)), Variant(), result);
}

void THsCustomScript::Execute(const std::string& name) {
  Variant dropped;
  Run(name, dropped);
}

void THsCustomScript::AddDispatch(const std::u16string& name, com::IDispatch* object, bool global) {
  dispatchList_.AddDispatch(utf16ToAnsi(name).bytes(), object, global);
  SetEngine(nullptr);
}

com::ComPtr<com::IDispatch> THsCustomScript::GetDispatch(const std::string& name) {
  for (const THsDispatchList* list : {&GlobalDispatchList(), &dispatchList_})
    for (int i = 0; i < list->Count(); ++i)
      if (sameText(list->Names(i), name)) return list->Objects(i).Disp;
  throw EHsDispatchObjectNotFound(name);
}

void THsCustomScript::Reset() {
  // Clears only this host's list; the global list is untouched.
  dispatchList_.Clear();
  SetEngine(nullptr);
}

void THsCustomScript::CheckError() {
  if (!lastError_) return;
  EHsScriptError error(*lastError_);
  // The error is cleared and the engine dropped before handling, so a re-entrant call from
  // HandleException neither sees this error again nor reuses the failed engine.
  lastError_.reset();
  SetEngine(nullptr);
  HandleException(error);
}

void THsCustomScript::HandleException(const Exception& error) {
  // An application-level handler comes first. Otherwise a message box is shown when dialogs_ is
  // set; with neither, the error is dropped.
  if (HandleApplicationException(error)) return;
  if (dialogs_) {
    std::int32_t answer = 0;
    constexpr std::int32_t kOkWithStopIcon = 0x10;
    dialogs_->MessageBox(utf8ToUtf16(error.message()), kOkWithStopIcon, ApplicationTitle(), &answer);
  }
}

void THsCustomScript::SetLastError(std::unique_ptr<THsScriptError> error) {
  // A null error resets errorCode_. Otherwise the code and source line are recorded, then OnError
  // fires.
  lastError_ = std::move(error);
  if (!lastError_) {
    errorCode_ = 0;
    return;
  }
  errorCode_ = lastError_->Code;
  lastError_->SourceLine = GetCodeLine(lastError_->Line);
  if (OnError) OnError(this);
}

// index 0 is the first line, and CR, LF and CRLF each end one line; the code is read in its ANSI
// form. For example, "a\r\nb\nc" with index 1 yields "b", and index 3 or a negative index yields
// an empty string.
AnsiString THsCustomScript::GetCodeLine(std::int32_t index) const {
  if (index < 0) return {};
  const AnsiString code = utf16ToAnsi(code_);
  const std::string& text = code.bytes();
  std::int32_t line = 0;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    bool end = i == text.size();
    if (!end && text[i] != '\r' && text[i] != '\n') continue;
    if (line == index) return AnsiString(text.substr(start, i - start));
    if (end) break;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
    ++line;
  }
  return {};
}

}  // namespace clavo::scripting
