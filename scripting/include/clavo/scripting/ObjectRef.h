#pragma once
// The way back from a script value to a program object: every wrapper and
// every invoker answers IhsObjectRef. IhsDispatchOptions lets a caller turn
// off the published properties of a wrapper.
#include "clavo/com/Unknown.h"

namespace clavo::model {
class TObject;
}

namespace clavo::scripting {

class IhsObjectRef : public com::IUnknown {
 public:
  static constexpr com::Guid iid = com::guid("01A8D323-D312-4B25-A190-4217AD972FA9");
  // The object, or nullptr once it is gone.
  virtual model::TObject* GetObject() = 0;
};

class IhsDispatchOptions : public com::IUnknown {
 public:
  static constexpr com::Guid iid = com::guid("DD59CFA1-15BF-49D6-B1A6-BFCD98BFC0CC");
  virtual bool GetNoProperties() = 0;
  virtual void SetNoProperties(bool value) = 0;
};

// A counted reference to an object that reads as nullptr once the object is
// destroyed; scripts may keep it as long as they like.
com::ComPtr<IhsObjectRef> makeObjectRef(model::TObject* object);

}  // namespace clavo::scripting
