#pragma once
// The logic of the indicator editor: copies of a keyboard's indicator
// states, with their script bindings in the keyboard window's binding list,
// edited apart from the keyboard and merged back on Apply (matched by state
// number: matching states take the copy's values, unmatched states go,
// new numbers are added).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::scripting {
class TEventFakerList;
}

namespace clavo::designer {

class ObjectInspector;

// The three lock-key states the "new standard" menu offers.
// X(IndNo, Name)
#define CLAVO_STANDARD_IND_STATES(X) X(-1, "CapsLock") X(-2, "NumLock") X(-3, "ScrollLock")

class IndicatorEditor {
 public:
  IndicatorEditor();
  ~IndicatorEditor();

  void SetKeyboard(model::TqnKBKeyboard* keyboard);
  model::TqnKBKeyboard* Keyboard() const { return keyboard_.get(); }
  model::TqnKBIndStateList& States() const { return *states_; }

  // Which of the standard states the menu still offers (no copy has it).
  std::vector<std::pair<int, std::string>> OfferedStandardStates() const;
  // A number below -3 asks for the lowest free custom number n >= 0 and
  // the name followed by n. Answers the new copy.
  model::TqnKBIndState* AddIndState(int number, const std::string& name);
  // Removes a copy with its bindings (and from the inspector).
  void DeleteState(model::TqnKBIndState* copy);
  void Apply();

  // The inspector edits the copy (IndNo, Name, State, the two events), or
  // nothing for none, beside the keyboard's object list; each change made
  // there is told through onStatesEdited.
  void ShowInInspector(model::TqnKBIndState* copy);
  // The inspector shows the keyboard's window again; the copies are left.
  void LeaveInspector();
  // A copy changed here: the inspector's rows show it.
  void RefreshInspector();
  std::function<void()> onStatesEdited;

 private:
  // The inspector when it edits this editor's copies (it tells this editor
  // of its edits), else none.
  ObjectInspector* shownIn() const;
  // Selects nothing in the inspector when it shows the copy (any copy for
  // none).
  void dropFromInspector(const model::TqnKBIndState* copy);

  scripting::TEventFakerList* bindings() const;
  void copyStateEvents(model::TqnKBIndState* from, model::TqnKBIndState* to) const;
  void clearStates();

  WeakRef<model::TqnKBKeyboard> keyboard_;
  std::unique_ptr<model::TqnKBIndStateList> states_;
};

}  // namespace clavo::designer
