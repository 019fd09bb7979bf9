#pragma once
// The component names of one keyboard, counted without regard to case, for
// work that names many objects at once (a paste of thousands of keys): each
// look-up and each new number then costs about the same whatever the number
// of components, instead of a walk over all of them.
#include <string>
#include <string_view>
#include <unordered_map>

#include "clavo/model/core/NameHash.h"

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
  // Maps keyed by names in any case, searched with a view of any case.
  template <class V>
  using ByName = std::unordered_map<std::string, V, model::SameTextHash, model::SameTextEqual>;

  void count(const model::TComponent& component);
  void uncount(const std::string* counted);
  ByName<int> counts_;
  // The key of counts_ each component is counted under (null for an empty
  // name): the map's keys stay where they are while they are counted. A
  // component freed since keeps its entry until its address comes back.
  std::unordered_map<const model::TComponent*, const std::string*> countedAs_;
  // Per base: every number from the start asked for up to this one is
  // taken. A name that frees a number forgets them all.
  ByName<std::pair<int, int>> cursors_;
  // The name tried last by NextNumber, its room kept from one call to the
  // next.
  std::string candidate_;
};

}  // namespace clavo::designer
