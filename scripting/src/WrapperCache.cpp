/*
 * Keeps wrapper/object pairs in one plain vector. add appends, and the other functions scan from
 * the end, so the latest entry of an object is found and removed first. Entries are raw pointers,
 * and nothing here keeps a wrapper or an object alive.
 */
#include "WrapperCache.h"

#include <vector>

namespace clavo::scripting::wrapper_cache {

namespace {
struct Entry {
  ThsVCL2Dispatch* wrapper;
  const model::TObject* object;
};
// Never destroyed: wrappers released by script engines during process exit
// still find it.
std::vector<Entry>& entries() {
  static auto* list = new std::vector<Entry>;
  return *list;
}
}  // namespace

// There is no duplicate check. An object added twice keeps both entries, and find returns the
// later one.
void add(ThsVCL2Dispatch* wrapper, model::TObject* object) { entries().push_back({wrapper, object}); }

ThsVCL2Dispatch* find(const model::TObject* object) {
  auto& list = entries();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->object == object) return it->wrapper;
  return nullptr;
}

bool remove(ThsVCL2Dispatch* wrapper) {
  auto& list = entries();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->wrapper == wrapper) {
      // std::next(it).base() is the forward iterator to the element `it` points at. Example: for
      // the last element this is end() - 1.
      list.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

bool removeObject(const model::TObject* object) {
  auto& list = entries();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (it->object == object) {
      list.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

std::size_t size() { return entries().size(); }

}  // namespace clavo::scripting::wrapper_cache
