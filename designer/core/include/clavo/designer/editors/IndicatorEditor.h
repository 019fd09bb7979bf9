#pragma once
// The logic of the indicator editor: copies of a keyboard's indicator
// states, with their script bindings in the keyboard window's binding list,
// edited apart from the keyboard and merged back on Apply (matched by state
// number: matching states take the copy's values, unmatched states go,
// new numbers are added).
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::scripting {
class TEventFakerList;
}

namespace clavo::designer {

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
  // Removes a copy with its bindings.
  void DeleteState(model::TqnKBIndState* copy);
  void Apply();

 private:
  scripting::TEventFakerList* bindings() const;
  void copyStateEvents(model::TqnKBIndState* from, model::TqnKBIndState* to) const;
  void clearStates();

  WeakRef<model::TqnKBKeyboard> keyboard_;
  std::unique_ptr<model::TqnKBIndStateList> states_;
};

}  // namespace clavo::designer
