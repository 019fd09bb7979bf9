#pragma once
// Which invoker class serves an object: a process-wide list searched from
// the front, kept so that each class stands before its registered
// ancestors. It starts with (TPersistent, ThsInvoke) and (ThsVar,
// ThsVarInvoke).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/scripting/Invoker.h"

namespace clavo::scripting {

using InvokerFactory = std::function<std::unique_ptr<ThsInvoke>(model::TObject* object)>;

// Registers `cls` (also with the model's class registry when it can be
// created by name) and the factory of its invoker. The first registration
// of a class wins.
void RegisterInvoker(const model::ClassInfo& cls, InvokerFactory factory);
template <class TInvoker>
void RegisterInvoker(const model::ClassInfo& cls) {
  RegisterInvoker(cls, [](model::TObject* object) -> std::unique_ptr<ThsInvoke> {
    return std::make_unique<TInvoker>(object);
  });
}

// A new invoker from the first entry whose class the object is an instance
// of; nullptr for no object or no fitting entry.
std::unique_ptr<ThsInvoke> CreateInvokerFor(model::TObject* object);

// The registered classes' names, front first.
std::vector<std::string> RegisteredInvokerClasses();

}  // namespace clavo::scripting
