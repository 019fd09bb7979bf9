#pragma once
// The keyboard's indicator states: an owning list kept sorted by state
// number.
#include <memory>
#include <vector>

#include "clavo/model/core/Object.h"
#include "clavo/model/keyboard/IndState.h"

namespace clavo::model {

class TReader;
class TWriter;

class TqnKBIndStateList : public TObject {
  CLAVO_CLASS()
 public:
  explicit TqnKBIndStateList(TqnKBKeyboard* keyboard = nullptr) : keyboard_(keyboard) {}
  ~TqnKBIndStateList() override;
  TqnKBIndStateList(const TqnKBIndStateList&) = delete;
  TqnKBIndStateList& operator=(const TqnKBIndStateList&) = delete;

  TqnKBKeyboard* Keyboard() const { return keyboard_; }
  int Count() const { return int(states_.size()); }
  // Fails with "List index out of bounds (%d)".
  TqnKBIndState* Items(int index) const;
  int IndexOf(const TqnKBIndState* state) const;
  // Takes ownership, gives the state this list's keyboard and re-sorts;
  // returns the index at which the state was appended.
  int Add(TqnKBIndState* state);
  // Frees the state; returns its former index, or -1 when not in the list.
  int Remove(TqnKBIndState* state);
  // Frees every state.
  void Clear();
  // Ascending state number; the order of equal numbers is not defined.
  void Sort();
  // Frees this list's states, then takes over every state of other (which
  // is left empty) with the bindings they have, giving them this list's
  // keyboard.
  void TakeAllFrom(TqnKBIndStateList& other);

  // The keyboard's "IndStatesList": the states as a collection value. A
  // read replaces the states; their bound events are read through the
  // keyboard's binding list.
  void ReadCollection(TReader& reader);
  void WriteCollection(TWriter& writer) const;

 private:
  TqnKBKeyboard* keyboard_;
  std::vector<std::unique_ptr<TqnKBIndState>> states_;
};

const TypeInfo& typeIndStateListClass();

}  // namespace clavo::model
