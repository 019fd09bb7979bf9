/*
 * Chooses which invoker class wraps a model object. Each registered class goes in ahead of the
 * first entry it inherits from. CreateInvokerFor takes the first entry whose class the object's
 * class inherits from. TPersistent and ThsVar are registered on first use, so ThsVar objects get a
 * ThsVarInvoke and other persistent objects get a plain ThsInvoke.
 */
#include "clavo/scripting/InvokerRegistry.h"

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/scripting/ScriptVariables.h"

namespace clavo::scripting {

namespace {

struct Entry {
  const model::ClassInfo* cls;
  InvokerFactory factory;
};

void insertEntry(std::vector<Entry>& entries, const model::ClassInfo& cls, InvokerFactory factory) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->cls == &cls) return;  // the first registration wins
    // Placed in front of the first ancestor found, so it is tried before that ancestor; for
    // example, ThsVar goes in front of TPersistent.
    if (cls.inheritsFrom(*it->cls)) {
      entries.insert(it, Entry{&cls, std::move(factory)});
      return;
    }
  }
  // With no registered ancestor, the class goes to the front.
  entries.insert(entries.begin(), Entry{&cls, std::move(factory)});
}

// Never destroyed: wrappers that scripts release during process exit still
// find it.
std::vector<Entry>& registry() {
  static std::vector<Entry>* entries = [] {
    auto* e = new std::vector<Entry>;
    insertEntry(*e, model::TPersistent::staticClassInfo(),
                [](model::TObject* o) -> std::unique_ptr<ThsInvoke> { return std::make_unique<ThsInvoke>(o); });
    insertEntry(*e, ThsVar::staticClassInfo(),
                [](model::TObject* o) -> std::unique_ptr<ThsInvoke> { return std::make_unique<ThsVarInvoke>(o); });
    return e;
  }();
  return *entries;
}

}  // namespace

void RegisterInvoker(const model::ClassInfo& cls, InvokerFactory factory) {
  // Classes that can be built by name become creatable by scripts ("get").
  if (cls.create) model::RegisterClass(cls);
  insertEntry(registry(), cls, std::move(factory));
}

std::unique_ptr<ThsInvoke> CreateInvokerFor(model::TObject* object) {
  if (!object) return nullptr;
  const model::ClassInfo& cls = object->classInfo();
  for (const Entry& e : registry())
    if (cls.inheritsFrom(*e.cls)) return e.factory(object);
  return nullptr;
}

std::vector<std::string> RegisteredInvokerClasses() {
  std::vector<std::string> names;
  for (const Entry& e : registry()) names.push_back(e.cls->name);
  return names;
}

}  // namespace clavo::scripting
