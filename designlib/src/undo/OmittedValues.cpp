// What a property left out of a component stream means, applied to an
// existing object before a stream is read into it.
#include <memory>

#include "clavo/designlib/undo/Undo.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/Error.h"

namespace clavo::designlib {

using namespace model;

namespace {

constexpr int kMaxDepth = 32;

// Owned persistent objects with data of their own (text lines, pictures,
// sounds) are emptied by taking over a new object of their class.
void takeOverFreshCopy(TPersistent& sub) {
  const ClassInfo& cls = sub.classInfo();
  if (!cls.create || cls.isComponent) return;
  std::unique_ptr<TObject> fresh(cls.create(nullptr));
  auto* persistent = dynamic_cast<TPersistent*>(fresh.get());
  if (!persistent) return;
  ResetToDeclaredDefaults(*persistent);
  try {
    sub.Assign(*persistent);
  } catch (const Exception&) {
    // A class that cannot take over its own kind keeps its data; its
    // properties are still reset one by one below.
    return;
  }
}

void resetOmitted(TObject& obj, int depth) {
  if (depth > kMaxDepth) return;
  for (const PropInfo& p : obj.classInfo().props) {
    if (!p.readable() || !p.writable() || !p.isStored(obj)) continue;
    switch (p.kind()) {
      case PropKind::String:
        if (!p.getStr(obj).empty()) p.setStr(obj, {});
        break;
      case PropKind::WString:
        if (!p.getWStr(obj).empty()) p.setWStr(obj, {});
        break;
      case PropKind::Float:
        if (p.getFloat(obj) != 0) p.setFloat(obj, 0);
        break;
      case PropKind::Int64:
        if (p.getOrd(obj) != 0) p.setOrd(obj, 0);
        break;
      case PropKind::Method:
        // An event the stream does not bind is unbound.
        if (p.getMethod(obj).assigned()) p.setMethod(obj, {});
        break;
      case PropKind::Class: {
        TObject* value = p.getObj(obj);
        if (!value) break;
        if (dynamic_cast<TComponent*>(value)) {
          p.setObj(obj, nullptr);
        } else if (auto* sub = dynamic_cast<TPersistent*>(value)) {
          takeOverFreshCopy(*sub);
          resetOmitted(*sub, depth + 1);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

void ResetToOmittedValues(TObject& object) {
  ResetToDeclaredDefaults(object);
  resetOmitted(object, 0);
}

}  // namespace clavo::designlib
