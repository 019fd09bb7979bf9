/*
 * Registers the creatable base class for non-visual keyboard items, derived directly from
 * TPersistent.
 */
#include "clavo/model/keyboard/NonVisual.h"

namespace clavo::model {

const ClassInfo& TqnKBNonVisual::staticClassInfo() {
  static const ClassInfo info =
      ClassBuilder<TqnKBNonVisual>("TqnKBNonVisual", &TPersistent::staticClassInfo()).creatable().build();
  return info;
}

}  // namespace clavo::model
