#pragma once
// Takes the calling thread's error information into plain values, for
// tests that check what a failed call left behind.
#include <string>

#include "clavo/com/ErrorInfo.h"

namespace clavo::com::testing {

struct ErrorSeen {
  std::u16string source, description;
  Guid guid;
};

// Empty fields when there is none.
inline ErrorSeen takeError() {
  ErrorSeen e;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    info->GetSource(&e.source);
    info->GetDescription(&e.description);
    info->GetGUID(&e.guid);
    info->Release();
  }
  return e;
}

}  // namespace clavo::com::testing
