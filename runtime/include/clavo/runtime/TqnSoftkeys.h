#pragma once
// The automation object qnSoftkeys: IqnSoftkeys over the program's one
// runtime window (frmTapdeck). It holds no state of its own; every value it
// reports or changes is the window's. An exception escaping the window's
// work becomes E_UNEXPECTED (or the negative system code it carries) with
// error information for the caller.
#include "clavo/automation/IqnSoftkeys.h"

namespace clavo::runtime {

class TqnSoftkeys final : public automation::IqnSoftkeys {
 public:
  CLAVO_IQNSOFTKEYS_ENTRIES(CLAVO_SOFTKEYS_OVERRIDE)
};

}  // namespace clavo::runtime
