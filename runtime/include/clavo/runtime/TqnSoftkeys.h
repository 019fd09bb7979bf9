#pragma once
// The automation object qnSoftkeys: IqnSoftkeys over one runtime window,
// given when the object is made. It holds no state of its own; every value
// it reports or changes is the window's. An exception escaping the window's
// work becomes E_UNEXPECTED (or the negative system code it carries) with
// error information for the caller.
#include "clavo/automation/IqnSoftkeys.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::runtime {

class TfrmTapdeck;

class TqnSoftkeys final : public automation::IqnSoftkeys {
 public:
  // No window (or one gone) fails every call.
  explicit TqnSoftkeys(TfrmTapdeck* window);
  CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_SOFTKEYS_OVERRIDE)

 private:
  WeakRef<TfrmTapdeck> window_;
};

}  // namespace clavo::runtime
