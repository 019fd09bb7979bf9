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

  // A component (and what it owns) is counted under its present name: it
  // joins the counted tree, or, counted before under another name, moves
  // to its new one.
  void Add(const model::TComponent& component);
  // How many components of the tree carry the name (empty names count 0).
  int Count(std::string_view name) const;
  // The lowest number n >= start for which base + n is carried by no
  // component but `ownName` (the name of the component being named, which
  // may keep its own number; empty for none).
  int NextNumber(std::string_view base, int start, std::string_view ownName);

 private:
  void count(const model::TComponent& component);
  void uncount(const std::string& upperName);
  std::unordered_map<std::string, int> counts_;
  // The upper-cased name each component is counted under. A component
  // freed since keeps its entry until its address comes back.
  std::unordered_map<const model::TComponent*, std::string> countedAs_;
  // Per upper-cased base: every number from the start asked for up to this
  // one is taken. A name that frees a number forgets them all.
  std::unordered_map<std::string, std::pair<int, int>> cursors_;
};

}  // namespace clavo::designer
