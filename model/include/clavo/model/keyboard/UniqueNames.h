#pragma once
// Deep lookup of components by name and the generator of names unique within
// a keyboard (or among the default prototypes).
#include <functional>
#include <string>
#include <string_view>

#include "clavo/model/core/Component.h"

namespace clavo::model {

// Searches the components that `owner` owns, in index order: a component of
// that name (case ignored), else a match found inside an owned surface or
// control. The owner's own name is not compared.
TComponent* FindComponentDeep(const TComponent& owner, std::string_view name);

// A stem plus the lowest free number. Without a base name the stem is the
// class name without its five-letter prefix and numbering starts at 1
// (Key1); with one, the bare base name is tried first (Shift, Shift1, ...).
// A candidate is free when `find` gives nothing or the component being
// named; `ownsNothing` returns the bare stem without searching.
std::string GenerateUniqueName(const ClassInfo& cls, const TComponent* component, std::string_view baseName,
                               bool ownsNothing, const std::function<TComponent*(const std::string&)>& find);

// Components that give names to the components they hold: the keyboard's
// surfaces and the defaults component.
class UniqueNamer {
 public:
  virtual ~UniqueNamer() = default;
  virtual std::string MakeUniqueName(const ClassInfo& cls, const TComponent* component,
                                     const std::string& baseName) const = 0;
};

}  // namespace clavo::model
