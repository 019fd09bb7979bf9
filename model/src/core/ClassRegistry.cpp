/*
 * Keeps a process-wide list of class descriptors, guarded by a mutex, that can be looked up by
 * name without regard to case. Registration skips a descriptor that is already present or whose
 * name matches a registered one, so the first class registered under a name wins. FindClass throws
 * where GetClass returns null.
 */
#include "clavo/model/core/ClassRegistry.h"

#include <algorithm>
#include <mutex>

#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::model {
namespace {
struct Registry {
  std::mutex mutex;
  std::vector<const ClassInfo*> classes;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterClass(const ClassInfo& cls) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const ClassInfo* c : r.classes)
    if (c == &cls || sameText(c->name, cls.name)) return;
  r.classes.push_back(&cls);
}

void UnRegisterClass(const ClassInfo& cls) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.classes.erase(std::remove(r.classes.begin(), r.classes.end(), &cls), r.classes.end());
}

const ClassInfo* GetClass(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  for (const ClassInfo* c : r.classes)
    if (sameText(c->name, name)) return c;
  return nullptr;
}

const ClassInfo& FindClass(std::string_view name) {
  if (const ClassInfo* c = GetClass(name)) return *c;
  throw EClassNotFound(formatMessage("Class %s not found", {ansiToUtf8(AnsiView(name))}));
}

std::vector<const ClassInfo*> RegisteredClasses() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Returns a copy, so callers can iterate it without holding the lock.
  return r.classes;
}

}  // namespace clavo::model
