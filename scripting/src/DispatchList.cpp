/*
 * Keeps named dispatch objects in the order they were added, matching names without regard to
 * case, refusing a second object under a name already present, and offers one process-wide list
 * reached through GlobalDispatchList.
 */
#include "clavo/scripting/DispatchList.h"

#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ScriptHostErrors.h"

namespace clavo::scripting {

void THsDispatchList::AddDispatch(const std::string& name, com::IDispatch* object, bool global) {
  // "Button" and "BUTTON" collide here; the new object is then not stored and the existing entry
  // stays.
  for (const auto& e : entries_)
    if (sameText(e.first, name)) throw EHsDuplicateDispatch(name);
  entries_.emplace_back(name, THsDispatchObj{com::ComPtr<com::IDispatch>(object), global});
}

com::IDispatch* THsDispatchList::FindDispatch(std::string_view name) const {
  for (const auto& e : entries_)
    if (sameText(e.first, name)) return e.second.Disp.get();
  return nullptr;
}

void THsDispatchList::Clear() {
  // Release outside the list: a released object may reach this list again.
  auto old = std::move(entries_);
  entries_.clear();
  old.clear();
}

THsDispatchList& GlobalDispatchList() {
  static auto* list = new THsDispatchList;
  return *list;
}

}  // namespace clavo::scripting
