/*
 * Makes counted COM references that hand back a model object through a weak reference, so
 * GetObject yields nullptr once the object is gone, never a freed pointer.
 */
#include "clavo/scripting/ObjectRef.h"

#include "clavo/model/core/Object.h"

namespace clavo::scripting {

namespace {
class ObjectRefHolder : public com::ComObject<IhsObjectRef> {
 public:
  explicit ObjectRefHolder(model::TObject* object) : object_(object) {}
  model::TObject* GetObject() override { return object_.get(); }

 private:
  WeakRef<model::TObject> object_;
};
}  // namespace

com::ComPtr<IhsObjectRef> makeObjectRef(model::TObject* object) {
  return com::makeCom<ObjectRefHolder>(object);
}

}  // namespace clavo::scripting
