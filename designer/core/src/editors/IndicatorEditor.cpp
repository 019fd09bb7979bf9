/*
 * Edits copies of a keyboard's indicator states without touching the keyboard until Apply.
 * SetKeyboard clones each state along with its OnStateChanged and OnStateChanging bindings. The
 * copies are edited in the keyboard window's inspector, and the inspector's modified handler
 * carries this editor so the editor can tell it is shown there. Apply writes the copies back
 * matched by IndNo, under one undo step. It removes unmatched originals together with their
 * bindings and adds copies that have no original.
 */
#include "clavo/designer/editors/IndicatorEditor.h"

#include <algorithm>

#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/inspector/KeyboardEditors.h"
#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/scripting/EventFakerList.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {
constexpr const char* kStateEvents[] = {"OnStateChanged", "OnStateChanging"};

// Linear search; returns the first state with that IndNo, or null.
TqnKBIndState* findByIndNo(const TqnKBIndStateList& list, int indNo) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i)->IndNo() == indNo) return list.Items(i);
  return nullptr;
}
}  // namespace

IndicatorEditor::IndicatorEditor() : states_(std::make_unique<TqnKBIndStateList>()) {}

IndicatorEditor::~IndicatorEditor() {
  clearStates();
  // The modified handler is detached only while the inspector is still showing this editor.
  if (ObjectInspector* inspector = shownIn()) inspector->SetOnModified({});
}

scripting::TEventFakerList* IndicatorEditor::bindings() const {
  TqnKBKeyboard* keyboard = keyboard_.get();
  // Without a keyboard or a host there are no bindings, and the binding copy and removal calls
  // then do nothing.
  if (!keyboard || !keyboard->HasHost()) return nullptr;
  return dynamic_cast<scripting::TEventFakerList*>(keyboard->Host().EventBindings());
}

void IndicatorEditor::copyStateEvents(TqnKBIndState* from, TqnKBIndState* to) const {
  scripting::TEventFakerList* list = bindings();
  if (!from || !to || !list) return;
  for (const char* event : kStateEvents) {
    // An empty procedure means the event is unbound, so nothing is bound on the target.
    const std::string proc = BoundProcedure(*list, *from, event);
    if (!proc.empty()) list->FakeEvent(to, event, proc);
  }
}

// Order matters: the copies leave the inspector and lose their bindings before the list is
// emptied.
void IndicatorEditor::clearStates() {
  dropFromInspector(nullptr);
  if (scripting::TEventFakerList* list = bindings())
    for (int i = 0; i < states_->Count(); ++i) list->RemoveComponentFakers(states_->Items(i));
  states_->Clear();
}

void IndicatorEditor::SetKeyboard(TqnKBKeyboard* keyboard) {
  // Passing the same keyboard again is a no-op, but passing null always clears and rebuilds the
  // list.
  if (keyboard == keyboard_.get() && keyboard) return;
  clearStates();
  keyboard_ = keyboard;
  // The copies know their keyboard.
  states_ = std::make_unique<TqnKBIndStateList>(keyboard);
  if (!keyboard || !keyboard->IndStates()) return;
  TqnKBIndStateList& source = *keyboard->IndStates();
  for (int i = 0; i < source.Count(); ++i) {
    auto* copy = new TqnKBIndState();
    copy->Assign(*source.Items(i));
    states_->Add(copy);
    copyStateEvents(source.Items(i), copy);
  }
}

std::vector<std::pair<int, std::string>> IndicatorEditor::OfferedStandardStates() const {
  std::vector<std::pair<int, std::string>> offered;
#define CLAVO_OFFER_STATE(no, name) \
  if (!findByIndNo(*states_, no)) offered.push_back({no, name});
  CLAVO_STANDARD_IND_STATES(CLAVO_OFFER_STATE)
#undef CLAVO_OFFER_STATE
  return offered;
}

TqnKBIndState* IndicatorEditor::AddIndState(int number, const std::string& name) {
  std::string stateName = name;
  // A number below kMinIndNo means "any": the lowest unused IndNo from 0 is taken and appended to
  // the name. For example, with 0 and 1 in use, "Custom" becomes "Custom2" with IndNo 2.
  if (number < TqnKBIndState::kMinIndNo) {
    number = 0;
    while (findByIndNo(*states_, number)) ++number;
    stateName = name + std::to_string(number);
  }
  auto* state = new TqnKBIndState();
  state->SetIndNo(number);
  state->SetName(AnsiString(std::move(stateName)));
  state->SetState(false);
  states_->Add(state);
  return state;
}

void IndicatorEditor::DeleteState(TqnKBIndState* copy) {
  if (!copy || states_->IndexOf(copy) < 0) return;
  dropFromInspector(copy);
  if (scripting::TEventFakerList* list = bindings()) list->RemoveComponentFakers(copy);
  states_->Remove(copy);
}

ObjectInspector* IndicatorEditor::shownIn() const {
  // Reached through the keyboard's window only: once that window is gone,
  // it has taken its keyboard's objects, and these copies, out of the
  // inspector.
  KeyboardDocument* window = KeyboardWindowOf(keyboard_.get());
  ObjectInspector* inspector = window ? window->Services().PropEditorIfCreated() : nullptr;
  // The editor recognises itself by the data pointer of the inspector's modified handler.
  return inspector && inspector->Properties().OnModified.data() == this ? inspector : nullptr;
}

void IndicatorEditor::dropFromInspector(const TqnKBIndState* copy) {
  ObjectInspector* inspector = shownIn();
  if (!inspector) return;
  const std::vector<TObject*> shown = inspector->GetSelection();
  const bool ours = std::any_of(shown.begin(), shown.end(), [&](TObject* o) {
    // With a copy given, only that copy counts. With null, any of this editor's copies counts.
    return copy ? o == copy : states_->IndexOf(dynamic_cast<TqnKBIndState*>(o)) >= 0;
  });
  if (ours) inspector->SelectObject(nullptr);
}

void IndicatorEditor::ShowInInspector(TqnKBIndState* copy) {
  KeyboardDocument* window = KeyboardWindowOf(keyboard_.get());
  if (!window) return;
  // A state that is not one of the copies leaves the inspector with nothing selected.
  if (states_->IndexOf(copy) < 0) copy = nullptr;
  // The keyboard's window lends the inspector its object list and events;
  // an edit of a copy changes nothing of the keyboard, so its undo keeps no
  // step of it.
  window->ShowInInspector();
  ObjectInspector& inspector = window->Services().PropEditor();
  inspector.SetOnModified(TNotifyEvent(this, [this](TObject*) {
    if (onStatesEdited) onStatesEdited();
  }));
  inspector.SelectObject(copy);
}

void IndicatorEditor::LeaveInspector() {
  ObjectInspector* inspector = shownIn();
  if (!inspector) return;
  dropFromInspector(nullptr);
  inspector->SetOnModified({});
  // Once the copies are gone, the keyboard window takes the inspector back.
  if (KeyboardDocument* window = KeyboardWindowOf(keyboard_.get())) window->ShowInInspector();
}

void IndicatorEditor::RefreshInspector() {
  if (ObjectInspector* inspector = shownIn()) inspector->RefreshValues();
}

void IndicatorEditor::Apply() {
  TqnKBKeyboard* keyboard = keyboard_.get();
  if (!keyboard || !keyboard->IndStates()) return;
  // The states are part of the keyboard's own snapshot.
  UndoStep step(KeyboardWindowOf(keyboard), {keyboard}, "Indicator states");
  TqnKBIndStateList& target = *keyboard->IndStates();
  // Matching states take the copies' values; the rest go with their
  // bindings (their indicators become unbound).
  for (int i = target.Count(); i-- > 0;) {
    TqnKBIndState* state = target.Items(i);
    if (TqnKBIndState* copy = findByIndNo(*states_, state->IndNo())) {
      state->Assign(*copy);
      copyStateEvents(copy, state);
    } else {
      if (scripting::TEventFakerList* list = bindings()) list->RemoveComponentFakers(state);
      target.Remove(state);
    }
  }
  for (int i = 0; i < states_->Count(); ++i) {
    TqnKBIndState* copy = states_->Items(i);
    // Copies with no matching IndNo in the keyboard are added as new states.
    if (findByIndNo(target, copy->IndNo())) continue;
    auto* state = new TqnKBIndState();
    state->Assign(*copy);
    target.Add(state);
    copyStateEvents(copy, state);
  }
}

}  // namespace clavo::designer
