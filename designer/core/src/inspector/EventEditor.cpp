// The events grid's editor: script procedures bound to events through the
// keyboard window's binding list, offered from and shown in the script
// editor.
#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/inspector/KeyboardEditors.h"
#include "clavo/model/core/Component.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace clavo::designlib;

const std::vector<std::string>& EventParameters(const std::string& eventTypeName) {
  // The script event types and their parameter names, in declaration order.
#define CLAVO_SCRIPT_EVENT_TYPES(X) \
  X(TNotifyEvent, "Sender")         \
  X(TChangeEvent, "Sender", "Allow") \
  X(TPosEvent, "Sender", "X", "Y")
#define CLAVO_EVENT_PARAMS(type, ...)                                   \
  if (eventTypeName == #type) {                                         \
    static const std::vector<std::string> params{__VA_ARGS__};        \
    return params;                                                      \
  }
  CLAVO_SCRIPT_EVENT_TYPES(CLAVO_EVENT_PARAMS)
#undef CLAVO_EVENT_PARAMS
#undef CLAVO_SCRIPT_EVENT_TYPES
  static const std::vector<std::string> none;
  return none;
}

bool IsProcedureName(std::string_view text) { return !text.empty() && isValidComponentName(text); }

namespace {

// Whether the object's event holds a handler at all: only then can a
// script procedure be bound to it.
bool EventAssigned(const TPersistent& object, const std::string& eventName) {
  const PropInfo* prop = object.classInfo().findProp(eventName);
  return prop && prop->kind() == PropKind::Method && prop->getMethod && prop->getMethod(object).assigned();
}

}  // namespace

std::string BoundProcedure(const scripting::TEventFakerList& list, const TPersistent& object,
                           const std::string& eventName) {
  if (!EventAssigned(object, eventName)) return {};
  return list.GetScriptProc(&object, eventName);
}

namespace {

const std::vector<std::string>& parametersOf(const TqnEditor& e) {
  static const std::vector<std::string> none;
  return e.propInfo() ? EventParameters(e.propInfo()->type->name) : none;
}

}  // namespace

std::string TqnEventEditor::ProcNameAt(int i) const {
  // Most events hold no handler: those are passed over before the look-up
  // of the object's keyboard window, the property found through the table
  // kept per class.
  if (!propInfo() || !GetMethodValueAt(i).assigned()) return {};
  auto* object = dynamic_cast<TPersistent*>(instance(i));
  KeyboardDocument* window = object ? KeyboardWindowOf(KeyboardOf(object)) : nullptr;
  return window ? BoundProcedure(window->EventFaker(), *object, propInfo()->name) : std::string{};
}

bool TqnEventEditor::AllEqual() {
  if (instanceCount() <= 1) return true;
  try {
    const std::string first = ProcNameAt(0);
    for (int i = 1; i < instanceCount(); ++i)
      if (!sameText(ProcNameAt(i), first)) return false;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TqnPropertyAttribute TqnEventEditor::GetAttributes() { return TqnEditor::GetAttributes() | paValueList | paSortList; }

AnsiString TqnEventEditor::GetValue() { return AnsiString(ProcNameAt(0)); }

void TqnEventEditor::GetValues(const TqnGetValueProc& proc) {
  DesignerServices* services = ServicesOf(instance(0));
  ScriptEditorAccess* script = services ? services->Editors().GetScriptEditor() : nullptr;
  if (!script) return;
  for (const std::string& name : script->GetProcList(parametersOf(*this))) proc(AnsiString(name));
}

void TqnEventEditor::SetValue(const AnsiString& text) {
  if (!text.empty() && !IsProcedureName(text.bytes()))
    throw EPropertyError(formatMessage("'%s' is not a valid procedure name", {ansiToUtf8(text)}));
  TqnKBKeyboard* keyboard = KeyboardOf(instance(0));
  KeyboardDocument* window = KeyboardWindowOf(keyboard);
  if (!window || !propInfo()) return;
  for (TObject* o : Instances()->Live())
    if (auto* object = dynamic_cast<TPersistent*>(o))
      window->EventFaker().FakeEvent(object, propInfo()->name, text.bytes());
  if (!text.empty()) {
    ScriptEditorAccess* script = window->Services().Editors().GetScriptEditor();
    if (script && script->EditedKeyboard() == keyboard) {
      script->GotoProcedure(parametersOf(*this), text.bytes());
      script->Show();
    }
  }
  Modified();
}

}  // namespace clavo::designer
