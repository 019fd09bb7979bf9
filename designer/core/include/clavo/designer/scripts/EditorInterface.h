#pragma once
// TEditorInterface: the object an editor script reaches as "Editor". A
// script reports each procedure it finds by assigning ProcedureName and
// writes to the designer's debug log by assigning Debug; both read back
// the last value written.
#include <functional>
#include <string>

#include "clavo/model/core/Persistent.h"

namespace clavo::designer {

class TEditorInterface : public model::TPersistent {
  CLAVO_CLASS()
 public:
  const AnsiString& Debug() const { return debug_; }
  // Stores the text and appends it to the debug log as one entry.
  void SetDebug(const AnsiString& value);
  const AnsiString& ProcedureName() const { return procedureName_; }
  // Stores the name and hands it to OnProcedureName when one is set.
  void SetProcedureName(const AnsiString& value);

  // Set only while a procedure list is gathered.
  std::function<void(const AnsiString&)> OnProcedureName;
  // Where debug entries go (the main window's debug log).
  std::function<void(const AnsiString&)> OnDebug;

 private:
  AnsiString procedureName_;
  AnsiString debug_;
};

}  // namespace clavo::designer
