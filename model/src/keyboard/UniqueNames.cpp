/*
 * Resolves component names under an owner: a depth-first search by name through nested surfaces
 * and controls, and a generator of names that the given lookup reports as free.
 */
#include "clavo/model/keyboard/UniqueNames.h"

#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/keyboard/Surface.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {

// Each direct component's own name is checked before searching inside it, so a match at this level
// wins over a deeper one. Only surfaces and controls are searched inside. An empty name finds
// nothing.
TComponent* FindComponentDeep(const TComponent& owner, std::string_view name) {
  if (name.empty()) return nullptr;
  for (TComponent* c : owner.components()) {
    if (sameText(c->Name(), name)) return c;
    TComponent* found = nullptr;
    if (auto* surface = dynamic_cast<TqnKBSurface*>(c))
      found = surface->FindComponentDeep(name);
    else if (auto* control = dynamic_cast<TqnKBControl*>(c))
      found = control->FindComponentDeep(name);
    if (found) return found;
  }
  return nullptr;
}

// With no base name, the stem drops the first five characters of the class name and counting
// starts at 1, so TqnKBKey gives Key1, then Key2. With a base name, the bare base is tried first,
// then base1. A name already held by the component itself counts as free.
std::string GenerateUniqueName(const ClassInfo& cls, const TComponent* component, std::string_view baseName,
                               bool ownsNothing, const std::function<TComponent*(const std::string&)>& find) {
  std::string stem;
  uint64_t n;
  if (baseName.empty()) {
    stem = cls.name.size() > 5 ? cls.name.substr(5) : std::string();
    n = 1;
  } else {
    stem = std::string(baseName);
    n = 0;
  }
  // Returns the stem without any lookup, so it is not checked for uniqueness.
  if (ownsNothing) return stem;
  for (;; ++n) {
    std::string candidate = n == 0 ? stem : stem + std::to_string(n);
    TComponent* found = find(candidate);
    if (!found || found == component) return candidate;
  }
}

}  // namespace clavo::model
