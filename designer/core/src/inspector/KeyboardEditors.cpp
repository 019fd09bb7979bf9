// The keyboard property editors: object rows, the rows that open the
// editing windows, names, indicator states, charsets and pages.
#include "clavo/designer/inspector/KeyboardEditors.h"

#include <algorithm>

#include "clavo/designer/DesignerServices.h"
#include "clavo/designer/KeyboardDocument.h"
#include "clavo/designer/inspector/ObjectInspector.h"
#include "clavo/designlib/inspector/PropertyEditor.h"
#include "clavo/model/core/Font.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Key.h"
#include "clavo/model/keyboard/Keyboard.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;
using namespace clavo::designlib;

// Finds the keyboard that a selected object belongs to. Surfaces, controls and indicator states
// each report their own keyboard. Any other object gives null, and the callers below then do
// nothing.
TqnKBKeyboard* KeyboardOf(const TObject* object) {
  if (auto* s = dynamic_cast<const TqnKBSurface*>(object)) return s->GetKeyboard();
  if (auto* c = dynamic_cast<const TqnKBControl*>(object)) return c->GetKeyboard();
  if (auto* state = dynamic_cast<const TqnKBIndState*>(object)) return state->GetKeyboard();
  return nullptr;
}

// Gives null when there is no keyboard, when it has no host, or when the host is not a
// KeyboardDocument. Host() is only dereferenced after HasHost() succeeds.
KeyboardDocument* KeyboardWindowOf(const TqnKBKeyboard* keyboard) {
  if (!keyboard || !keyboard->HasHost()) return nullptr;
  return dynamic_cast<KeyboardDocument*>(&keyboard->Host());
}

// Chains object, keyboard, window and the window's services. Null at any step gives null, so each
// editing command below does nothing for an object outside a keyboard window.
DesignerServices* ServicesOf(const TObject* object) {
  KeyboardDocument* window = KeyboardWindowOf(KeyboardOf(object));
  return window ? &window->Services() : nullptr;
}

namespace {

// The one selected object when exactly one is selected and it is a T.
template <class T>
T* single(const TqnEditor& e) {
  // A null instance list, no selection, several selected objects or one object of another type all
  // give null.
  TInstanceList* list = e.Instances();
  return list && list->Count() == 1 ? dynamic_cast<T*>(list->Items(0)) : nullptr;
}

}  // namespace

// ---- object rows ----

AnsiString TqnKBClassEditor::GetValue() {
  // When the third to sixth characters are "qnKB" they are erased, and the two characters before
  // them and everything after are kept. For example, "(TqnKBKey)" becomes "(TKey)". Texts shorter
  // than six characters are returned unchanged.
  std::string text = TqnClassEditor::GetValue().bytes();
  if (text.size() >= 6 && text.compare(2, 4, "qnKB") == 0) text.erase(2, 4);
  return AnsiString(std::move(text));
}

// The row opens a dialog instead of expanding into sub-properties, and it is left out when several
// objects are selected.
TqnPropertyAttribute TqnKBDialogEditor::GetAttributes() {
  return (TqnClassEditor::GetAttributes() & ~(paSubProperties | paMultiSelect)) | paDialog;
}

// Opens the caption editor only for a single selected control whose edited value is a caption list
// and which sits in a keyboard window. In any other case nothing happens.
void TqnCaptionEditor::Edit() {
  auto* control = single<TqnKBControl>(*this);
  auto* list = control ? dynamic_cast<TqnKBCaptionList*>(GetObjValueAt(0)) : nullptr;
  DesignerServices* services = ServicesOf(control);
  if (list && services) services->Editors().OpenCaptionEditor(*control, *list);
}

// True when each instance's bevel matches the first one in all nine compared properties. One or no
// instance counts as equal. A missing or non-bevel value at any index counts as unequal.
bool TqnBevelEditor::AllEqual() {
  if (instanceCount() <= 1) return true;
  auto* first = dynamic_cast<TqnKBBevel*>(GetObjValueAt(0));
  if (!first) return false;
  for (int i = 1; i < instanceCount(); ++i) {
    auto* b = dynamic_cast<TqnKBBevel*>(GetObjValueAt(i));
    if (!b || b->Border() != first->Border() || b->BorderWidth() != first->BorderWidth() ||
        b->BottomColor() != first->BottomColor() || b->Inner() != first->Inner() ||
        b->InnerWidth() != first->InnerWidth() || b->Outer() != first->Outer() ||
        b->OuterWidth() != first->OuterWidth() || b->Spacing() != first->Spacing() ||
        b->TopColor() != first->TopColor())
      return false;
  }
  return true;
}

// Opens the indicator editor only when a single keyboard lying in a keyboard window is selected.
void TqnIndStatesEditor::Edit() {
  auto* keyboard = single<TqnKBKeyboard>(*this);
  DesignerServices* services = ServicesOf(keyboard);
  if (keyboard && services) services->Editors().OpenIndicatorEditor(*keyboard);
}

// Unlike the dialog rows above, this row keeps its sub-properties; it only drops multi-selection
// and adds the dialog button.
TqnPropertyAttribute TqnSoundEditor::GetAttributes() {
  return (TqnClassEditor::GetAttributes() & ~paMultiSelect) | paDialog;
}

// Uses the first instance's sound and that instance's services. If either is missing, the edit is
// skipped.
void TqnSoundEditor::Edit() {
  auto* sound = dynamic_cast<TqnKBSound*>(GetObjValueAt(0));
  DesignerServices* services = ServicesOf(instance(0));
  if (!sound || !services) return;
  try {
    services->Editors().EditSound(*sound);
  } catch (const std::exception&) {
    return;  // the dialog's failures end the edit; the sound stays as it was
  }
}

// Opens the keystroke editor only for a single selected key inside a keyboard window.
void TqnKeystrokesEditor::Edit() {
  auto* key = single<TqnKBKey>(*this);
  DesignerServices* services = ServicesOf(key);
  if (key && services) services->Editors().OpenKeystrokeEditor(*key);
}

// ---- names ----

void TqnKBNameEditor::SetValue(const AnsiString& text) {
  // With no instance or several instances selected, the text is ignored.
  if (instanceCount() != 1) return;
  // A designed object keeps a name: the keyboard refers to it by it.
  if (text.empty()) RefuseValue();
  // The new name is searched for among all components found deep in the keyboard. A missing
  // keyboard or a match throws before the rename is made.
  TqnKBKeyboard* keyboard = KeyboardOf(instance(0));
  if (!keyboard || keyboard->FindComponentDeep(text.bytes())) throw EComponentError("Duplicate component name");
  TqnNameEditor::SetValue(text);
  // After the rename, the keyboard is passed again to the services' property editor, when services
  // exist.
  if (DesignerServices* services = ServicesOf(keyboard)) services->PropEditor().SetKeyboard(keyboard);
}

// ---- indicator states ----

TqnPropertyAttribute TqnKBMonitorIndEditor::GetAttributes() { return TqnStrEditor::GetAttributes() | paValueList; }

void TqnKBMonitorIndEditor::SetValue(const AnsiString& text) {
  // Only a state of each indicator's keyboard, or none, can be monitored.
  for (TObject* o : Instances()->Live()) {
    // An instance that is not a control, or that has no keyboard, can take only the no-state text.
    // One refused instance refuses the whole value before anything is written.
    auto* control = dynamic_cast<TqnKBControl*>(o);
    TqnKBKeyboard* keyboard = control ? control->GetKeyboard() : nullptr;
    if (!sameText(text.bytes(), TqnKBIndicator::kNoState) && !(keyboard && keyboard->FindIndStateByName(text)))
      RefuseValue();
  }
  TqnStrEditor::SetValue(text);
}

// Offers the no-state entry first, then the states of the first instance's keyboard in list order.
// A first instance that is not a control gives an empty list. A keyboard without a state list
// gives only the no-state entry.
void TqnKBMonitorIndEditor::GetValues(const TqnGetValueProc& proc) {
  auto* control = dynamic_cast<TqnKBControl*>(instance(0));
  if (!control) return;
  proc(AnsiString(TqnKBIndicator::kNoState));
  TqnKBKeyboard* keyboard = control->GetKeyboard();
  TqnKBIndStateList* states = keyboard ? keyboard->IndStates() : nullptr;
  for (int i = 0; states && i < states->Count(); ++i) proc(states->Items(i)->Name());
}

// ---- charsets ----

TqnPropertyAttribute TqnCharsetEditor::GetAttributes() {
  // The row drops down the known charset names and shows them sorted.
  return TqnStrEditor::GetAttributes() | paValueList | paSortList;
}

// Shows the name when the map knows the ordinal value, and otherwise the number in decimal.
AnsiString TqnCharsetEditor::GetValue() {
  const int64_t value = GetOrdValue();
  if (auto name = charsetIdents().nameOf(int32_t(value))) return AnsiString(*name);
  return AnsiString(std::to_string(value));
}

// Offers every named charset in map order; the sort attribute orders them on screen.
void TqnCharsetEditor::GetValues(const TqnGetValueProc& proc) {
  for (const IdentMap::Entry& e : charsetIdents().entries) proc(AnsiString(e.name));
}

// A known name takes precedence. Otherwise the text must parse as an integer, or it is refused.
void TqnCharsetEditor::SetValue(const AnsiString& text) {
  std::optional<int64_t> value;
  if (auto known = charsetIdents().valueOf(text.bytes())) value = *known;
  if (!value) value = parseInteger(text.bytes());
  if (!value) RefuseValue();
  // A number beyond the charset's range is its maximum, as in every
  // integer row.
  if (const PropInfo* p = propInfo()) value = std::clamp(*value, p->type->minValue, p->type->maxValue);
  // The clamp also raises numbers below the minimum. With a range of 0 to 255, for example, 300 is
  // stored as 255 and -5 as 0. Without property info the value is stored unclamped.
  SetOrdValue(*value);
}

// ---- pages ----

namespace {

// The DefaultPage value of a page control without one.
constexpr const char* kNoPage = "<None>";

// The pages below a container, depth first in child order.
void collectPages(const TWinControl& container, std::vector<TqnKBPage*>& out) {
  // Each page is recorded before its own children are searched. Every windowed child is descended
  // into, page or not, so pages nested in panels or other pages are found as well.
  for (TControl* c : container.controls()) {
    if (auto* page = dynamic_cast<TqnKBPage*>(c)) out.push_back(page);
    if (auto* w = dynamic_cast<TWinControl*>(c)) collectPages(*w, out);
  }
}

// Gives the pages of the first object's keyboard, or an empty list when that object is not a
// control or has no keyboard.
std::vector<TqnKBPage*> keyboardPages(const TObject* first) {
  std::vector<TqnKBPage*> pages;
  auto* control = dynamic_cast<const TqnKBControl*>(first);
  if (TqnKBKeyboard* keyboard = control ? control->GetKeyboard() : nullptr) collectPages(*keyboard, pages);
  return pages;
}

}  // namespace

// Offers the names of all pages of the first instance's keyboard, in depth-first order.
void TqnSelectPageEditor::GetValues(const TqnGetValueProc& proc) {
  for (TqnKBPage* page : keyboardPages(instance(0))) proc(AnsiString(page->Name()));
}

// Without a control that has a keyboard, the text is ignored. When names repeat, the first page in
// depth-first order wins.
void TqnSelectPageEditor::SetValue(const AnsiString& text) {
  auto* control = dynamic_cast<TqnKBControl*>(instance(0));
  if (!control || !control->GetKeyboard()) return;
  TqnKBPage* target = nullptr;
  for (TqnKBPage* page : keyboardPages(control))
    if (sameText(page->Name(), text.bytes())) {
      target = page;
      break;
    }
  // An empty text clears the reference; a name of no page is refused.
  if (!target && !text.empty()) RefuseValue();
  // Sub-rows are refreshed and the change is reported after every write, including when the
  // reference is cleared.
  SetObjValue(target);
  UpdateSubRows();
  Modified();
}

// The default page is edited for one page control at a time.
TqnPropertyAttribute TqnDefaultPageEditor::GetAttributes() {
  return TqnComponentEditor::GetAttributes() & ~paMultiSelect;
}

// A first value that is null or not a component shows as the no-page text.
AnsiString TqnDefaultPageEditor::GetValue() {
  auto* page = dynamic_cast<TComponent*>(GetObjValueAt(0));
  return AnsiString(page ? page->Name() : kNoPage);
}

// The no-page entry is always offered. Page names are added only when exactly one page control is
// selected, in that control's page order.
void TqnDefaultPageEditor::GetValues(const TqnGetValueProc& proc) {
  proc(AnsiString(kNoPage));
  if (auto* pc = single<TqnKBPageControl>(*this))
    for (TqnKBPage* page : pc->Pages()) proc(AnsiString(page->Name()));
}

void TqnDefaultPageEditor::SetValue(const AnsiString& text) {
  // The no-page text clears the default page before any page control is looked up.
  if (sameText(text.bytes(), kNoPage)) {
    SetObjValue(nullptr);
    return;
  }
  auto* pc = single<TqnKBPageControl>(*this);
  // Without exactly one selected page control, a page name is ignored rather than refused.
  if (!pc) return;
  for (TqnKBPage* page : pc->Pages())
    if (sameText(page->Name(), text.bytes())) {
      SetObjValue(page);
      UpdateSubRows();
      Modified();
      return;
    }
  // A name that matches none of the control's pages is refused.
  RefuseValue();
}

}  // namespace clavo::designer
