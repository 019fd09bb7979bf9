/*
 * Owns the indicator states of a keyboard and keeps them ordered by IndNo. Each state that is
 * added or taken over is told the list's keyboard. The list is streamed as a collection: reading
 * creates a state for each item, with bound event identifiers resolved through the keyboard's
 * event binding host, and sorts once all items have been read. Clear and Remove take a state out
 * of the list before it is destroyed, because destroying it unbinds indicators and so runs their
 * code.
 */
#include "clavo/model/keyboard/IndStateList.h"

#include <algorithm>

#include "clavo/model/keyboard/EventBindingHost.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::model {

const TypeInfo& typeIndStateListClass() {
  static const TypeInfo t = makeClassType("TqnKBIndStateList", [] { return &TqnKBIndStateList::staticClassInfo(); });
  return t;
}

const ClassInfo& TqnKBIndStateList::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBIndStateList>("TqnKBIndStateList", &TObject::staticClassInfo()).build();
  return info;
}

TqnKBIndStateList::~TqnKBIndStateList() { Clear(); }

TqnKBIndState* TqnKBIndStateList::Items(int index) const {
  // Throws EInvalidOperation with the bad index rather than reading past the vector.
  if (index < 0 || index >= Count())
    throw EInvalidOperation(formatMessage("List index out of bounds (%d)", {std::to_string(index)}));
  return states_[size_t(index)].get();
}

int TqnKBIndStateList::IndexOf(const TqnKBIndState* state) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].get() == state) return int(i);
  return -1;
}

int TqnKBIndStateList::Add(TqnKBIndState* state) {
  // Null gives -1, and a state already held returns its existing index without being added twice;
  // otherwise the list takes ownership.
  if (!state) return -1;
  if (int i = IndexOf(state); i >= 0) return i;
  states_.emplace_back(state);
  const int index = Count() - 1;
  state->SetKeyboard(keyboard_);
  Sort();
  return index;
}

int TqnKBIndStateList::Remove(TqnKBIndState* state) {
  const int index = IndexOf(state);
  if (index < 0) return -1;
  // Moving the state out first means it is already gone from the list when it is destroyed.
  std::unique_ptr<TqnKBIndState> owned = std::move(states_[size_t(index)]);
  states_.erase(states_.begin() + index);
  owned.reset();
  return index;
}

void TqnKBIndStateList::Clear() {
  // Freeing a state unbinds indicators, whose handlers must not see a list
  // that still holds it.
  auto states = std::move(states_);
  // Leaves the member in a known empty state before the moved-out states are destroyed.
  states_.clear();
  states.clear();
}

void TqnKBIndStateList::Sort() {
  // A stable sort keeps states with equal IndNo in the order they were added.
  std::stable_sort(states_.begin(), states_.end(),
                   [](const auto& a, const auto& b) { return a->IndNo() < b->IndNo(); });
}

void TqnKBIndStateList::TakeAllFrom(TqnKBIndStateList& other) {
  if (&other == this) return;
  Clear();
  // The other list is left empty, and all states taken over are stamped with this list's keyboard.
  states_ = std::move(other.states_);
  other.states_.clear();
  for (auto& state : states_) state->SetKeyboard(keyboard_);
  Sort();
}

void TqnKBIndStateList::ReadCollection(TReader& reader) {
  Clear();
  // Anything but a collection would leave the stream misaligned.
  if (reader.NextValue() != ValueType::Collection) {
    // Skipping the value first leaves the reader after it when the error is thrown.
    reader.SkipValue();
    throw EReadError("Invalid property value");
  }
  // Bound events of the states are read through the host's binding list.
  EventReadScope events(reader, EventBindingHostOf(keyboard_), nullptr);
  reader.ReadValue();
  reader.ReadCollectionItems(
      [&]() -> TObject& {
        auto* state = new TqnKBIndState();
        // The state is added before its properties are read, so it is sorted by its default IndNo
        // here; the final Sort orders it by the IndNo it was read with.
        Add(state);
        events.SetCurrent(state);
        return *state;
      },
      [&] { Sort(); });
}

void TqnKBIndStateList::WriteCollection(TWriter& writer) const {
  writer.WriteValue(ValueType::Collection);
  for (int i = 0; i < Count(); ++i) {
    // Each state is written as one list item holding its published properties, and a closing list
    // end follows the last one.
    writer.WriteListBegin();
    writer.WriteProperties(*Items(i));
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

}  // namespace clavo::model
