#pragma once
// What both importers build into: a keyboard of its own that starts with
// the loaded keyboard's own properties and indicator states but no
// components, and the names its components get (the keyboard's unique-name
// rule, kept in a table so that naming stays cheap on large files).
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "clavo/model/keyboard/Keyboard.h"

namespace clavo::model {

class ImportTarget {
 public:
  explicit ImportTarget(const TqnKBKeyboard& current);

  TqnKBKeyboard& keyboard() { return *keyboard_; }
  // Hands the finished keyboard to the loaded one (which runs its
  // after-load steps), its stored values held within their rules.
  void commitTo(TqnKBKeyboard& current);

  // A new component of class T with that owner, named by the unique-name
  // rule (stem of the class name plus the lowest free number).
  template <class T>
  T* create(TComponent* owner) {
    auto* c = new T(owner);
    assignName(*c);
    return c;
  }
  void assignName(TComponent& component);
  // Sets a name read from the file (the component system checks it).
  void setName(TComponent& component, const std::string& name);
  // Frees the component and everything it owns, releasing their names.
  void destroy(TComponent* component);

 private:
  void forget(const TComponent& component);

  std::unique_ptr<TqnKBKeyboard> keyboard_;
  std::unordered_set<std::string> used_;              // upper-cased names
  std::unordered_map<std::string, uint64_t> lowest_;  // stem -> lowest number that may be free
};

}  // namespace clavo::model
