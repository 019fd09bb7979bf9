#include "clavo/designer/scripts/ScriptEditorLogic.h"

#include <cmath>

#include "clavo/com/VariantConvert.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/scripting/DispatchWrapper.h"
#include "clavo/scripting/ScriptHost.h"

namespace clavo::designer {

using com::Variant;

namespace {
constexpr const char* kEditorLanguage = "VBScript";

// The parameter names as a script array indexed from 0.
Variant nameArray(const std::vector<std::string>& names) {
  com::SafeArray array({com::ArrayBound{std::uint32_t(names.size()), 0}});
  for (size_t i = 0; i < names.size(); ++i) array.elements()[i] = Variant(ansiToUtf16(AnsiView(names[i])));
  return Variant(std::move(array));
}

Variant argumentArray(std::vector<Variant> arguments) {
  com::SafeArray array({com::ArrayBound{std::uint32_t(arguments.size()), 0}});
  for (size_t i = 0; i < arguments.size(); ++i) array.elements()[i] = std::move(arguments[i]);
  return Variant(std::move(array));
}

// A number the script returned; nothing for any other value.
std::optional<double> numberOf(const Variant& value) {
  const Variant& v = value.deref();
  switch (v.vt()) {
    case com::VT_I2: case com::VT_I4: case com::VT_R4: case com::VT_R8: case com::VT_CY: case com::VT_UI1: {
      double d = 0;
      if (com::failed(com::toDouble(v, d)) || !std::isfinite(d)) return std::nullopt;
      return d;
    }
    default:
      return std::nullopt;
  }
}
}  // namespace

int LineOfChar(const std::string& text, int index) {
  int line = 0;
  const size_t end = std::min(text.size(), size_t(std::max(index, 0)));
  for (size_t i = 0; i < end; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

std::string ReplaceAllText(const std::string& text, const std::string& what, const std::string& by) {
  if (what.empty()) return text;
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (i + what.size() <= text.size() && sameText(std::string_view(text).substr(i, what.size()), what)) {
      out += by;
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

ScriptEditorLogic::ScriptEditorLogic(TDesignerOptions& options, std::vector<AnsiString>& debugLines,
                                     ScriptEditView& view)
    : options_(options),
      debugLines_(debugLines),
      view_(view),
      editor_(std::make_unique<TEditorInterface>()),
      script_(std::make_unique<scripting::THsScript>(nullptr)) {
  editor_->OnDebug = [this](const AnsiString& text) { debugLines_.push_back(text); };
  script_->OnError = model::TNotifyEvent(script_.get(), [this](model::TObject*) { onScriptError(); });
  script_->OnScriptFunctionNotFound = scripting::TOnScriptFunctionNotFound(
      script_.get(), [this](model::TObject*, const std::string& name) { onFunctionNotFound(name); });
  // Its members are global: a script may write Editor.ProcedureName or
  // ProcedureName alike.
  script_->AddDispatch(u"Editor", scripting::ObjectToDispatch(editor_.get()).get(), true);
}

ScriptEditorLogic::~ScriptEditorLogic() {
  script_.reset();
  editor_.reset();
}

TLanguageSettings* ScriptEditorLogic::Settings() const {
  // Applying the options dialog replaces every settings object: held ones
  // count only while the options still hold them.
  for (const auto& s : options_.LanguageList())
    if (s.get() == settings_) return settings_;
  return nullptr;
}

void ScriptEditorLogic::SetLanguageSettings(TLanguageSettings* settings) {
  settings_ = settings;
  script_->SetCode(settings ? ansiToUtf16(JoinLines(settings->EditorScript()->lines())) : std::u16string());
}

void ScriptEditorLogic::CommitText() {
  if (model::TqnKBKeyboard* k = keyboard_.get()) {
    model::TStrings lines;
    for (const AnsiString& line : view_.Lines()) lines.Add(line);
    k->SetKeyboardScript(&lines);
  }
}

void ScriptEditorLogic::SetKeyboard(model::TqnKBKeyboard* keyboard) {
  if (keyboard == keyboard_.get() && (keyboard || !settings_)) return;
  CommitText();
  keyboard_.reset(keyboard);
  const AnsiString language = keyboard ? keyboard->ScriptLanguage() : AnsiString(kEditorLanguage);
  SetLanguageSettings(options_.FindLanguage(language));
  view_.SetColouring(Settings());
  view_.ShowLines(keyboard ? keyboard->KeyboardScript()->lines() : std::vector<AnsiString>());
}

std::string ScriptEditorLogic::MakeParmList(const std::vector<std::string>& params) const {
  const TLanguageSettings* s = Settings();
  const std::string delimiter = (s ? s->ParmDelimiter().bytes() : std::string()) + " ";
  std::string out;
  for (size_t i = 0; i < params.size(); ++i) out += (i ? delimiter : std::string()) + params[i];
  return out;
}

AnsiString ScriptEditorLogic::procedureBlock(const std::string& name, const std::vector<std::string>& params) const {
  const TLanguageSettings& s = *Settings();
  // Each step works on the result of the one before, so placeholders the
  // prototype brings in are replaced too.
  std::string block = JoinLines(s.ProcBlock()->lines()).bytes();
  block = ReplaceAllText(block, "<Prototype>", s.PrototypeString().bytes());
  block = ReplaceAllText(block, "<Name>", name);
  block = ReplaceAllText(block, "<Proc>", s.ProcString().bytes());
  return AnsiString(ReplaceAllText(block, "<ParmList>", MakeParmList(params)));
}

bool ScriptEditorLogic::scriptRuns() {
  // The global code runs under the host's budget and memory ceiling like
  // every call; one that failed (an error, a loop stopped at the budget)
  // would only run and fail again at each call, each inspector row asking
  // for procedures included, so the text waits until it changes.
  if (failedCode_ && *failedCode_ == script_->Code()) return false;
  if (script_->Prepare()) return true;
  failedCode_ = script_->Code();
  return false;
}

void ScriptEditorLogic::GotoProcedure(const std::string& name, const std::vector<std::string>& params) {
  if (!Settings()) return;
  int line = -1;
  try {
    const AnsiString text = JoinLines(view_.Lines());
    Variant result;
    if (scriptRuns())
      script_->CallFunction(u"FindProcedure",
                            argumentArray({Variant(ansiToUtf16(text)), Variant(ansiToUtf16(AnsiView(name))),
                                           nameArray(params)}),
                            result);
    if (std::optional<double> at = numberOf(result); at && *at >= 0) {
      std::int32_t index = 0;
      if (com::succeeded(com::toInt32(Variant(*at), index))) line = LineOfChar(text.bytes(), index);
    }
  } catch (const Exception& e) {
    // Any failure of the editor script means "not found".
    debugLines_.push_back(utf8ToAnsi(e.message()));
  }
  int column = 0;
  if (line < 0) {
    const std::vector<AnsiString> lines = view_.Lines();
    std::vector<AnsiString> added;
    if (!lines.empty() && !lines.back().empty()) added.emplace_back();
    line = int(lines.size() + added.size());
    model::TStrings block;
    block.SetText(procedureBlock(name, params));
    added.insert(added.end(), block.lines().begin(), block.lines().end());
    view_.AppendLines(added);
    // A new procedure is written into: the caret goes to the end of the
    // line after its first (the template's body line).
    if (block.lines().size() > 2) {
      column = int(block.lines()[1].size());
      ++line;
    }
  }
  view_.PutCaret(line, column);
}

void ScriptEditorLogic::GetProcList(const std::vector<std::string>& params,
                                    const std::function<void(const AnsiString&)>& callback) {
  if (!Settings() || !scriptRuns()) return;
  editor_->OnProcedureName = callback;
  try {
    Variant result;
    script_->CallFunction(u"GetProcList",
                          argumentArray({Variant(ansiToUtf16(JoinLines(view_.Lines()))), nameArray(params)}),
                          result);
  } catch (const Exception& e) {
    // The listing ends; names reported before stay reported.
    debugLines_.push_back(utf8ToAnsi(e.message()));
  }
  editor_->OnProcedureName = nullptr;
}

void ScriptEditorLogic::onScriptError() {
  const scripting::THsScriptError* e = script_->LastError();
  if (!e) return;
  debugLines_.push_back(AnsiString(
      formatMessage("Script error %d: %s", {std::to_string(e->Code), utf16ToAnsi(e->Description).bytes()}) + "\r\n" +
      formatMessage(" at line %d, column %d", {std::to_string(e->Line), std::to_string(e->Column)})));
  view_.SetErrorNotice(kErrorNotice);
}

void ScriptEditorLogic::onFunctionNotFound(const std::string& name) {
  std::string trimmed = name;
  trimmed.erase(0, trimmed.find_first_not_of(' '));
  trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  debugLines_.push_back(AnsiString("Script error: Function not found (" + trimmed + ")"));
  view_.SetErrorNotice(kErrorNotice);
}

}  // namespace clavo::designer
