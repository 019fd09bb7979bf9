/*
 * Acts as a fake ScriptEngine for tests: each host call appends a text line to log, named items
 * and parsed text are kept, and state changes go to the site. Test procedures live in the parallel
 * vectors procedureNames and procedures, which the dispatch from GetScriptDispatch exposes with
 * DISPID = index + 1. Errors from parseError or from reportError reach the site as ScriptError
 * objects. Close drops the site, and afterwards GetScriptDispatch and any SetScriptState other
 * than Closed answer E_UNEXPECTED.
 */
#include "clavo/script/FakeScriptEngine.h"

#include "clavo/platform/CodePage.h"

namespace clavo::script {

namespace {

bool sameName(std::u16string_view a, std::u16string_view b) { return sameText(a, b); }

std::string narrow(std::u16string_view s) { return utf16ToUtf8(s); }

// The procedures of the fake engine, DISPID = index + 1.
class FakeScriptDispatch : public com::ComObject<IDispatch> {
 public:
  explicit FakeScriptDispatch(FakeScriptEngine* engine) : engine_(engine) {}
  HRESULT GetTypeInfoCount(std::uint32_t* n) override { *n = 0; return com::S_OK; }
  HRESULT GetTypeInfo(std::uint32_t, LCID, ITypeInfo**) override { return com::E_NOTIMPL; }
  HRESULT GetIDsOfNames(const Guid&, const char16_t* const* names, std::uint32_t count, LCID,
                        com::DISPID* ids) override {
    // Every id starts as DISPID_UNKNOWN so each failure path leaves them unknown. Only names[0] is
    // looked up: "onkey" matching "OnKey" at index 2 gives DISPID 3. Extra names still make the
    // answer DISP_E_UNKNOWNNAME, with ids[0] left set.
    for (std::uint32_t i = 0; i < count; ++i) ids[i] = com::DISPID_UNKNOWN;
    if (count == 0) return com::E_INVALIDARG;
    for (std::size_t i = 0; i < engine_->procedureNames.size(); ++i) {
      if (sameName(engine_->procedureNames[i], names[0])) {
        ids[0] = static_cast<com::DISPID>(i + 1);
        return count == 1 ? com::S_OK : com::DISP_E_UNKNOWNNAME;
      }
    }
    return com::DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(com::DISPID id, const Guid&, LCID, std::uint16_t flags, com::DispParams* params,
                 Variant* result, ExcepInfo*, std::uint32_t*) override {
    // Valid DISPIDs run from 1 to procedures.size(); zero and negatives are rejected.
    if (id < 1 || std::size_t(id) > engine_->procedures.size()) return com::DISP_E_MEMBERNOTFOUND;
    // The log line is "Invoke <name> <flags>", for example "Invoke OnKey 1" for flags 1.
    engine_->log.push_back("Invoke " + narrow(engine_->procedureNames[id - 1]) + " " +
                           std::to_string(flags));
    std::vector<Variant> args;
    // rgvarg holds the arguments last first, so walking it backwards gives args in call order.
    if (params)
      for (std::uint32_t i = params->cArgs; i-- > 0;) args.push_back(params->rgvarg[i].deref());
    Variant r;
    // Keeps the engine alive for the whole call, even if the procedure makes the host drop its
    // references.
    ComPtr<FakeScriptEngine> keep(engine_);
    // Enter and leave bracket each call. The site is fetched again afterwards because the
    // procedure may have closed the engine and dropped it.
    if (auto site = engine_->site()) site->OnEnterScript();
    HRESULT hr = engine_->procedures[id - 1](*engine_, args, &r);
    if (auto site = engine_->site()) site->OnLeaveScript();
    // The result is written only when the caller asked for one, and the procedure's HRESULT is
    // returned unchanged.
    if (result) *result = std::move(r);
    return hr;
  }

 private:
  FakeScriptEngine* engine_;  // kept alive by the reference below
  // Declared after engine_, so it is initialised from it and holds the engine for the dispatch's
  // lifetime; the casts reach IUnknown through ScriptEngine.
  ComPtr<IUnknown> hold_{static_cast<IUnknown*>(static_cast<ScriptEngine*>(engine_))};
};

}  // namespace

// Redefining a name in any case replaces the callable in place and keeps its DISPID; new names are
// appended.
void FakeScriptEngine::defineProcedure(const std::u16string& name, Procedure procedure) {
  for (std::size_t i = 0; i < procedureNames.size(); ++i) {
    if (sameName(procedureNames[i], name)) {
      procedures[i] = std::move(procedure);
      return;
    }
  }
  procedureNames.push_back(name);
  procedures.push_back(std::move(procedure));
}

HRESULT FakeScriptEngine::reportError(const ScriptErrorDetails& details) {
  // Logged even without a site, in which case the answer is E_UNEXPECTED.
  log.push_back("OnScriptError " + narrow(details.info.bstrDescription));
  if (!site_) return com::E_UNEXPECTED;
  return site_->OnScriptError(makeScriptError(details).get());
}

ComPtr<IDispatch> FakeScriptEngine::itemObject(const std::u16string& name) {
  if (!site_) return {};
  IUnknown* unk = nullptr;
  // Gives an empty pointer when there is no site, the site fails, or it gives no object; adopt
  // takes over the reference GetItemInfo added.
  if (com::failed(site_->GetItemInfo(name, SCRIPTINFO_IUNKNOWN, &unk, nullptr)) || !unk) return {};
  return ComPtr<IUnknown>::adopt(unk).as<IDispatch>();
}

void FakeScriptEngine::changeState(ScriptState state) {
  // The site hears only real changes, so setting the current state again records nothing there.
  if (state_ == state) return;
  state_ = state;
  if (site_) site_->OnStateChange(state);
}

HRESULT FakeScriptEngine::SetScriptSite(ScriptSite* site) {
  log.push_back("SetScriptSite");
  // A second site is refused until Close clears the first.
  if (!site) return com::E_POINTER;
  if (site_) return com::E_UNEXPECTED;
  site_ = ComPtr<ScriptSite>(site);
  changeState(ScriptState::Initialized);
  return com::S_OK;
}

HRESULT FakeScriptEngine::SetScriptState(ScriptState state) {
  log.push_back("SetScriptState " + std::to_string(static_cast<int>(state)));
  // Closed goes through Close, so the log then reads "SetScriptState 4" followed by "Close".
  if (state == ScriptState::Closed) return Close();
  if (state_ == ScriptState::Closed) return com::E_UNEXPECTED;
  changeState(state);
  return com::S_OK;
}

HRESULT FakeScriptEngine::Close() {
  log.push_back("Close");
  changeState(ScriptState::Closed);
  // The site is dropped after changeState, so it still receives Closed.
  site_ = nullptr;
  return com::S_OK;
}

HRESULT FakeScriptEngine::AddNamedItem(const std::u16string& name, std::uint32_t flags) {
  log.push_back("AddNamedItem " + narrow(name) + " " + std::to_string(flags));
  if (name.empty()) return com::E_INVALIDARG;
  // Duplicates are found without regard to case, and refused attempts stay logged.
  for (auto& [n, f] : namedItems)
    if (sameName(n, name)) return com::E_INVALIDARG;
  namedItems.emplace_back(name, flags);
  return com::S_OK;
}

HRESULT FakeScriptEngine::GetScriptDispatch(const std::u16string& itemName, IDispatch** dispatch) {
  log.push_back("GetScriptDispatch");
  if (!dispatch) return com::E_POINTER;
  *dispatch = nullptr;
  // Only the global dispatch (empty item name) is offered; each call creates a new dispatch
  // object.
  if (!itemName.empty()) return com::E_INVALIDARG;
  if (state_ == ScriptState::Closed) return com::E_UNEXPECTED;
  *dispatch = com::makeCom<FakeScriptDispatch>(this).detach();
  return com::S_OK;
}

HRESULT FakeScriptEngine::InterruptScript() {
  // Only logs; nothing is interrupted.
  log.push_back("InterruptScript");
  return com::S_OK;
}

HRESULT FakeScriptEngine::SetRunBudget(std::chrono::milliseconds budget) {
  budget_ = budget;
  return com::S_OK;
}

HRESULT FakeScriptEngine::SetMemoryCeiling(std::size_t bytes) {
  memoryCeiling_ = bytes;
  return com::S_OK;
}

HRESULT FakeScriptEngine::InitNew() {
  log.push_back("InitNew");
  return com::S_OK;
}

HRESULT FakeScriptEngine::ParseScriptText(const std::u16string& code, const std::u16string&,
                                          IUnknown*, const std::u16string&, std::uint32_t,
                                          std::uint32_t, std::uint32_t, Variant*, ExcepInfo*) {
  log.push_back("ParseScriptText");
  // The text is kept even when the parse fails. A parse error answers SCRIPT_E_REPORTED whatever
  // the site replied, and all other arguments are ignored.
  parsedText = code;
  if (parseError) {
    reportError(*parseError);
    return com::SCRIPT_E_REPORTED;
  }
  return com::S_OK;
}

}  // namespace clavo::script
