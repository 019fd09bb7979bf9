#pragma once
// The component names of one keyboard, counted without regard to case, for
// work that names many objects at once (a paste of thousands of keys): each
// look-up and each new number then costs about the same whatever the number
// of components, instead of a walk over all of them.
#include <string>
#include <string_view>
#include <unordered_map>

namespace clavo::model {
class TComponent;
}

namespace clavo::designer {

class NameIndex {
 public:
  // Counts the names of `root` and of every component it owns, at every
  // depth.
  explicit NameIndex(const model::TComponent& root);

  // A component (and what it owns) joins the counted tree.
  void Add(const model::TComponent& component);
  // A component of the counted tree changes its name.
  void Rename(std::string_view from, std::string_view to);
  // How many components of the tree carry the name (empty names count 0).
  int Count(std::string_view name) const;
  // The lowest number n >= start for which base + n is carried by no
  // component but `ownName` (the name of the component being named, which
  // may keep its own number; empty for none).
  int NextNumber(std::string_view base, int start, std::string_view ownName);

 private:
  void add(std::string_view name);
  std::unordered_map<std::string, int> counts_;
  // Per upper-cased base: every number from the start asked for up to this
  // one is taken. Names are only added while many objects are named; one
  // that frees a number forgets them all.
  std::unordered_map<std::string, std::pair<int, int>> cursors_;
};

}  // namespace clavo::designer
