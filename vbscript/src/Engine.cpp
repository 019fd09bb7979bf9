// The engine adapter: ScriptEngine on top of the interpreter.
#include <memory>

#include "ErrObject.h"
#include "Interpreter.h"
#include "LargeStack.h"
#include "ScriptParser.h"
#include "ScriptDispatch.h"
#include "builtins/Builtins.h"
#include "clavo/platform/CodePage.h"
#include "clavo/script/ScriptErrorInfo.h"
#include "clavo/vbscript/VBScriptEngine.h"

namespace clavo::vbscript {

using namespace com;
using script::ScriptState;

namespace {

std::u16string lineOf(const std::u16string& code, std::int32_t line) {
  std::size_t start = 0;
  for (std::int32_t i = 0; i < line; ++i) {
    std::size_t nl = code.find_first_of(u"\r\n", start);
    if (nl == std::u16string::npos) return {};
    // CRLF is skipped as one break, so it does not count as an empty line between CR and LF. The
    // index check keeps a CR at the very end from reading past the string.
    start = nl + ((code[nl] == u'\r' && nl + 1 < code.size() && code[nl + 1] == u'\n') ? 2 : 1);
  }
  std::size_t end = code.find_first_of(u"\r\n", start);
  return code.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

}  // namespace

// The interpreter holds a reference to this engine, so it can call back for named items, global
// members and dialogs.
VBScriptEngine::VBScriptEngine() : interpreter_(std::make_unique<Interpreter>(*this)) {}

VBScriptEngine::~VBScriptEngine() = default;

// The site hears only real changes, so setting the same state twice sends no second OnStateChange.
void VBScriptEngine::changeState(ScriptState state) {
  if (state_ == state) return;
  state_ = state;
  if (site_) site_->OnStateChange(state);
}

// A site can be set only once, and not after Close. Close clears site_, but the Closed state still
// refuses a new one, so a closed engine stays closed.
HRESULT VBScriptEngine::SetScriptSite(script::ScriptSite* site) {
  if (!site) return E_POINTER;
  if (site_) return E_UNEXPECTED;
  if (state_ == ScriptState::Closed) return E_UNEXPECTED;
  site_ = ComPtr<script::ScriptSite>(site);
  changeState(ScriptState::Initialized);
  return S_OK;
}

// Closed always goes to Close, even from Closed, which then returns S_OK. Any other state is
// refused once closed.
HRESULT VBScriptEngine::SetScriptState(ScriptState state) {
  if (state == ScriptState::Closed) return Close();
  if (state_ == ScriptState::Closed) return E_UNEXPECTED;
  if (state == ScriptState::Uninitialized) {
    // running_ counts the run calls that are still on the stack. A reset at that point would
    // replace the interpreter under the running script, so it is left for run to apply once the
    // outermost call returns.
    if (running_ > 0) {
      // Called from inside the script (through a host object): stop the
      // script and reset once it has unwound.
      pending_ = Pending::Reset;
      interpreter_->budget().requestInterrupt();
      return S_OK;
    }
    // The reset happens first; changeState then reports Uninitialized to the site, which is kept.
    reset();
  }
  changeState(state);
  return S_OK;
}

void VBScriptEngine::terminateObjects() {
  // Class_Terminate of the objects still alive, while the script and its
  // site are still there.
  if (site_) interpreter_->objects().terminateAll();
}

// Class_Terminate runs in the old interpreter before it is replaced. The order matters, because
// the objects belong to that interpreter.
void VBScriptEngine::reset() {
  // Forget the script and the objects; keep item names and the site.
  terminateObjects();
  interpreter_ = std::make_unique<Interpreter>(*this);
  // Clearing asked makes itemObject ask the site again, so a host can hand out new objects after a
  // reset.
  for (NamedItem& item : items_) item.object = nullptr, item.asked = false;
}

// Closing twice is harmless. While a script runs, the close is only recorded and the script is
// interrupted; run closes the engine once the outermost call has unwound.
HRESULT VBScriptEngine::Close() {
  if (state_ == ScriptState::Closed) return S_OK;
  if (running_ > 0) {
    pending_ = Pending::Close;
    interpreter_->budget().requestInterrupt();
    return S_OK;
  }
  // Objects are terminated while site_ is still set, and changeState still reaches the site with
  // Closed; only then is the site dropped.
  terminateObjects();
  changeState(ScriptState::Closed);
  items_.clear();
  interpreter_ = std::make_unique<Interpreter>(*this);
  site_ = nullptr;
  return S_OK;
}

// Names are compared in lower case, so "Foo" and "foo" are the same item and the second is
// refused. The item's object is fetched from the site only on first use, by itemObject.
HRESULT VBScriptEngine::AddNamedItem(const std::u16string& name, std::uint32_t flags) {
  if (state_ == ScriptState::Closed) return E_UNEXPECTED;
  if (name.empty()) return E_INVALIDARG;
  std::u16string lower = lowerCase(name);
  for (const NamedItem& item : items_)
    if (item.lower == lower) return E_INVALIDARG;
  items_.push_back(NamedItem{name, lower, flags, nullptr, false});
  return S_OK;
}

HRESULT VBScriptEngine::GetScriptDispatch(const std::u16string& itemName, IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = nullptr;
  if (state_ == ScriptState::Closed) return E_UNEXPECTED;
  // Only the global dispatch, asked for with an empty item name, is given out.
  if (!itemName.empty()) return E_INVALIDARG;
  *dispatch = makeCom<ScriptDispatch>(this).detach();
  return S_OK;
}

HRESULT VBScriptEngine::InterruptScript() {
  interpreter_->budget().requestInterrupt();
  return S_OK;
}

// Zero is accepted; only a negative budget is refused. The value takes effect at the next
// outermost run call.
HRESULT VBScriptEngine::SetRunBudget(std::chrono::milliseconds budget) {
  if (budget.count() < 0) return E_INVALIDARG;
  budget_ = budget;
  return S_OK;
}

HRESULT VBScriptEngine::SetMemoryCeiling(std::size_t bytes) {
  memoryCeiling_ = bytes;
  return S_OK;
}

HRESULT VBScriptEngine::InitNew() {
  if (state_ == ScriptState::Closed) return E_UNEXPECTED;
  return S_OK;
}

HRESULT VBScriptEngine::ParseScriptText(const std::u16string& code, const std::u16string&, IUnknown*,
                                        const std::u16string&, std::uint32_t sourceContext,
                                        std::uint32_t startingLine, std::uint32_t flags, Variant* result,
                                        ExcepInfo* excepInfo) {
  // Parsing and running both need a site to report to.
  if (!site_ || state_ == ScriptState::Closed) return E_UNEXPECTED;
  // Holds a reference for the whole call, so the engine outlives a release made from inside the
  // script.
  ComPtr<VBScriptEngine> keep(this);
  // report uses these to give compile errors their line text, their line in the host's numbering
  // and the source context.
  currentCode_ = code;
  currentLine_ = startingLine;
  currentContext_ = sourceContext;
  std::unique_ptr<Program> program;
  ExprPtr expression;
  try {
    // Only parse errors are reported with compile set, so only their line is offset by
    // startingLine.
    if (flags & script::SCRIPTTEXT_ISEXPRESSION) expression = parseExpressionText(code);
    else program = std::make_unique<Program>(parseProgram(code));
  } catch (const ScriptException& ex) {
    return report(ex.failure, true, excepInfo);
  } catch (const std::bad_alloc&) {
    ScriptFailure f;
    f.number = kCompileOutOfMemory;
    f.description = errorText(kCompileOutOfMemory);
    f.source = kCompileSource;
    f.line = 0;
    f.column = 0;
    return report(f, true, excepInfo);
  }
  // Parsing has succeeded by here; the expression or the program moves into the interpreter inside
  // run.
  return run([&] {
    if (expression) {
      Variant r = interpreter_->evaluate(std::move(expression));
      if (result) *result = std::move(r);
    } else {
      interpreter_->run(std::move(program));
    }
  }, excepInfo);
}

// Runs body with the limits, stack and site notifications that a script call needs, and turns
// script errors and allocation failure into reports. It can nest, when the script calls the host
// and the host calls the engine again.
HRESULT VBScriptEngine::run(const std::function<void()>& body, ExcepInfo* excepInfo) {
  Interpreter& in = *interpreter_;
  // The outermost call sets the limits; calls the script makes back into
  // the engine through the host share them.
  bool outermost = running_++ == 0;
  if (site_) site_->OnEnterScript();
  HRESULT hr = S_OK;
  {
    // Ends before a pending reset replaces the interpreter.
    struct Limits {
      Interpreter& in;
      bool outermost;
      ~Limits() {
        if (outermost) in.budget().endCall();
      }
    } limits{in, outermost};
    Interpreter::RunningScope running(in);
    try {
      runOnLargeStack([&] {
        if (outermost) in.budget().startCall(budget_, memoryCeiling_);
        body();
        // Pending object work runs only in the outermost call and only when body has returned
        // normally.
        if (outermost) in.objects().runPending();
      });
    } catch (const ScriptException& ex) {
      hr = report(ex.failure, false, excepInfo);
    } catch (const std::bad_alloc&) {
      ScriptFailure f;
      f.number = kOutOfMemory;
      f.description = errorText(kOutOfMemory);
      f.source = kRuntimeSource;
      hr = report(f, false, excepInfo);
    }
  }
  if (site_) site_->OnLeaveScript();
  // A deferred reset or close is applied only when the outermost call unwinds, after
  // OnLeaveScript.
  if (--running_ == 0 && pending_ != Pending::None) {
    Pending p = pending_;
    // Cleared first, so that reports after this point are again treated as errors and not as
    // interrupts.
    pending_ = Pending::None;
    if (p == Pending::Close) {
      Close();
    } else {
      reset();
      changeState(ScriptState::Uninitialized);
    }
  }
  return hr;
}

HRESULT VBScriptEngine::report(const ScriptFailure& f, bool compile, ExcepInfo* excepInfo) {
  // A script stopped because its engine is being reset or closed is no error.
  if (f.interrupted && pending_ != Pending::None) return SCRIPT_E_REPORTED;
  script::ScriptErrorDetails d;
  d.info = excepInfoOf(f);
  if (!f.detail.empty()) d.info.bstrDescription += u": '" + f.detail + u"'";
  d.sourceContext = currentContext_;
  std::int32_t line = f.line < 0 ? 0 : f.line;
  d.line = static_cast<std::uint32_t>(line) + (compile ? currentLine_ : 0);
  d.column = f.column < 0 ? 0 : f.column;
  if (compile) d.sourceLine = lineOf(currentCode_, line);
  if (excepInfo) *excepInfo = d.info;
  if (site_) site_->OnScriptError(script::makeScriptError(std::move(d)).get());
  return SCRIPT_E_REPORTED;
}

// The site is asked at most once per item until reset. A failure or an object without IDispatch
// leaves object null, and it stays null.
ComPtr<IDispatch> VBScriptEngine::itemObject(NamedItem& item) {
  if (!item.asked && site_) {
    item.asked = true;
    IUnknown* unk = nullptr;
    if (succeeded(site_->GetItemInfo(item.name, script::SCRIPTINFO_IUNKNOWN, &unk, nullptr)) && unk)
      item.object = ComPtr<IUnknown>::adopt(unk).as<IDispatch>();
  }
  return item.object;
}

ComPtr<IDispatch> VBScriptEngine::namedItem(const std::u16string& lowerName) {
  for (NamedItem& item : items_)
    if (item.lower == lowerName && (item.flags & script::SCRIPTITEM_ISVISIBLE)) return itemObject(item);
  return {};
}

// Items are tried in the order they were added; the first global-members item whose object knows
// the name wins, and its DISPID is returned.
bool VBScriptEngine::findGlobalMember(const std::u16string& name, ComPtr<IDispatch>& object, DISPID& id) {
  for (NamedItem& item : items_) {
    if (!(item.flags & script::SCRIPTITEM_GLOBALMEMBERS)) continue;
    ComPtr<IDispatch> d = itemObject(item);
    if (!d) continue;
    DISPID found = DISPID_UNKNOWN;
    const char16_t* names[] = {name.c_str()};
    // The name goes to the host as the script wrote it; case handling is up to the host object.
    if (succeeded(d->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &found))) {
      object = d;
      id = found;
      return true;
    }
  }
  return false;
}

ComPtr<script::ScriptDialogs> VBScriptEngine::dialogs() {
  if (!site_) return {};
  return site_.as<script::ScriptDialogs>();
}

ComPtr<script::ScriptEngine> createEngine() { return ComPtr<script::ScriptEngine>(makeCom<VBScriptEngine>()); }

void registerEngine(script::ScriptLanguageRegistry& registry) {
  registry.registerLanguage(u"VBScript", script::CLSID_VBScript, [] { return createEngine(); });
}

}  // namespace clavo::vbscript
