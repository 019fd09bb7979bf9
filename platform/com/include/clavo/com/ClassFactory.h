#pragma once
// Class objects of in-process servers, in the shape of IClassFactory: a
// library hands one out for a class identifier, and the caller creates the
// class's objects through it.
#include "clavo/com/Unknown.h"

namespace clavo::com {

class IClassFactory : public IUnknown {
 public:
  static constexpr Guid iid = guid("00000001-0000-0000-C000-000000000046");
  // `outer` must be null: the objects are not aggregated
  // (CLASS_E_NOAGGREGATION otherwise).
  virtual HRESULT CreateInstance(IUnknown* outer, const Guid& riid, void** out) = 0;
  // Keeps the library loaded while locked.
  virtual HRESULT LockServer(bool lock) = 0;
};

}  // namespace clavo::com
