/*
 * Describes TEditorInterface to the runtime type system with two string properties, Debug and
 * ProcedureName. Each setter stores the value and then calls its handler when one is set, so a
 * script writing either property notifies the host.
 */
#include "clavo/designer/scripts/EditorInterface.h"

#include "clavo/model/core/TypeInfo.h"

namespace clavo::designer {

const model::ClassInfo& TEditorInterface::staticClassInfo() {
  using E = TEditorInterface;
  static const model::ClassInfo info = model::ClassBuilder<E>("TEditorInterface", &TPersistent::staticClassInfo())
                                           .string("Debug", &E::Debug, &E::SetDebug)
                                           .string("ProcedureName", &E::ProcedureName, &E::SetProcedureName)
                                           .build();
  return info;
}

void TEditorInterface::SetDebug(const AnsiString& value) {
  debug_ = value;
  if (OnDebug) OnDebug(value);
}

void TEditorInterface::SetProcedureName(const AnsiString& value) {
  procedureName_ = value;
  if (OnProcedureName) OnProcedureName(value);
}

}  // namespace clavo::designer
