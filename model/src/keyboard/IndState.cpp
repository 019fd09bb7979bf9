/*
 * Holds a named, numbered on/off state that any number of indicators can be bound to, and pushes
 * each change of that state to them. The list of indicators is not owned: an indicator adds and
 * removes itself through SetIndState, which calls AddIndicator and RemoveIndicator here. SetState
 * asks OnStateChanging first, then stores the value, updates each indicator that is still bound,
 * and finally raises OnStateChanged. Handlers may destroy this state at any point, so each step
 * after a handler checks a weak reference before going on.
 */
#include "clavo/model/keyboard/IndState.h"

#include <algorithm>

#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/keyboard/Indicator.h"
#include "clavo/model/keyboard/Keyboard.h"

namespace clavo::model {

const ClassInfo& TqnKBIndState::staticClassInfo() {
  using S = TqnKBIndState;
  static const ClassInfo info = ClassBuilder<S>("TqnKBIndState", &TqnKBNonVisual::staticClassInfo())
                                    .creatable()
                                    .integer("IndNo", &S::IndNo, &S::SetIndNo)
                                    .string("Name", &S::Name, &S::SetName)
                                    .boolean("State", &S::State, &S::SetState)
                                    .event("OnStateChanged", typeNotifyEvent(), &S::OnStateChanged)
                                    .event("OnStateChanging", typeChangeEvent(), &S::OnStateChanging)
                                    .build();
  return info;
}

TqnKBIndState::~TqnKBIndState() {
  // SetIndState(nullptr) on the indicator normally removes it; the check after it makes sure that
  // each pass shortens the list.
  while (!indicators_.empty()) {
    TqnKBIndicator* first = indicators_.front();
    first->SetIndState(nullptr);
    // Unbinding takes the indicator out; never loop on one that stayed.
    if (!indicators_.empty() && indicators_.front() == first) indicators_.erase(indicators_.begin());
  }
}

void TqnKBIndState::SetState(bool value) {
  if (value == state_) return;
  bool allow = true;
  // Becomes null if a handler destroys this state, so nothing runs on freed memory afterwards.
  WeakRef<TqnKBIndState> self(this);
  OnStateChanging(this, allow);
  if (!self) return;
  // A lock-key state mirrors a physical key that has already changed.
  if (!allow && indNo_ >= 0) return;
  state_ = value;
  // Handlers may unbind or destroy indicators while the list is walked.
  std::vector<WeakRef<TqnKBIndicator>> bound(indicators_.begin(), indicators_.end());
  for (auto& ref : bound) {
    TqnKBIndicator* indicator = ref.get();
    if (indicator && std::find(indicators_.begin(), indicators_.end(), indicator) != indicators_.end())
      indicator->SetState(state_);
    if (!self) return;
  }
  OnStateChanged(this);
}

void TqnKBIndState::SetIndNo(int value) {
  // Values outside kMinIndNo..kMaxIndNo are dropped silently, and the old number stays.
  if (value != indNo_ && value >= kMinIndNo && value <= kMaxIndNo) indNo_ = value;
}

void TqnKBIndState::SetName(const AnsiString& value) {
  // An empty name is ignored, so a state always keeps the last non-empty name it was given.
  if (value != name_ && !value.empty()) name_ = value;
}

void TqnKBIndState::SetKeyboard(TqnKBKeyboard* keyboard) { keyboard_ = keyboard; }

void TqnKBIndState::AddIndicator(TqnKBIndicator* indicator) {
  // Null pointers and duplicates are skipped, so each indicator appears once.
  if (indicator && std::find(indicators_.begin(), indicators_.end(), indicator) == indicators_.end())
    indicators_.push_back(indicator);
}

void TqnKBIndState::RemoveIndicator(TqnKBIndicator* indicator) {
  indicators_.erase(std::remove(indicators_.begin(), indicators_.end(), indicator), indicators_.end());
}

void TqnKBIndState::Assign(const TPersistent& source) {
  if (&source == this) return;
  auto* s = dynamic_cast<const TqnKBIndState*>(&source);
  // Only another TqnKBIndState is copied field by field; any other source goes to the base class.
  if (!s) return TqnKBNonVisual::Assign(source);
  SetIndNo(s->indNo_);
  SetName(s->name_);
  // State is copied last, so change handlers already see the copied IndNo and Name.
  SetState(s->state_);
}

// Under a host that keeps script bindings, bound events are written as
// identifiers (the keyboard's reader of its states reads them back).
void TqnKBIndState::DefineProperties(TFiler& filer) {
  TqnKBNonVisual::DefineProperties(filer);
  DefineBoundEvents(GetKeyboard(), *this, filer);
}

}  // namespace clavo::model
