#pragma once
// The named objects of a script host: name, object, and whether its members
// are visible to the script without the name.
#include <string>
#include <string_view>
#include <vector>

#include "clavo/com/Dispatch.h"

namespace clavo::scripting {

struct THsDispatchObj {
  com::ComPtr<com::IDispatch> Disp;
  bool Global = false;
};

class THsDispatchList {
 public:
  // Appends; a name already present (compared without regard to case)
  // raises EHsDuplicateDispatch.
  virtual void AddDispatch(const std::string& name, com::IDispatch* object, bool global);
  virtual ~THsDispatchList() = default;
  // The object of the first entry of that name, or nullptr.
  com::IDispatch* FindDispatch(std::string_view name) const;
  // Releases every object and empties the list.
  void Clear();

  int Count() const { return int(entries_.size()); }
  const std::string& Names(int i) const { return entries_.at(size_t(i)).first; }
  const THsDispatchObj& Objects(int i) const { return entries_.at(size_t(i)).second; }

 private:
  std::vector<std::pair<std::string, THsDispatchObj>> entries_;
};

// The process-wide named objects that every host consults before its own.
// Nothing adds to it; it exists so that a program could share objects
// between all its scripts.
THsDispatchList& GlobalDispatchList();

}  // namespace clavo::scripting
