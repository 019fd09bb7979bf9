/*
 * Registers TVarParm with the model as a creatable class whose single Value property reads and
 * writes a Variant through GetValue and SetValue.
 */
#include "clavo/scripting/VarParm.h"

namespace clavo::scripting {

const model::ClassInfo& TVarParm::staticClassInfo() {
  static const model::ClassInfo info =
      model::ClassBuilder<TVarParm>("TVarParm", &model::TPersistent::staticClassInfo())
          .creatable()
          .variant<com::Variant>("Value", &TVarParm::GetValue, &TVarParm::SetValue)
          .build();
  return info;
}

}  // namespace clavo::scripting
