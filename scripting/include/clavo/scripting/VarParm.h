#pragma once
// TVarParm: a value handed to a script procedure by reference. The script
// reads and sets Parm.Value; the caller reads it back after the call. A
// script that keeps the object past the call finds it gone (its wrapper
// answers Null and ignores writes).
#include "clavo/com/Variant.h"
#include "clavo/model/core/Persistent.h"

namespace clavo::scripting {

class TVarParm : public model::TPersistent {
  CLAVO_CLASS()
 public:
  TVarParm() = default;
  explicit TVarParm(com::Variant value) : Value(std::move(value)) {}

  const com::Variant& GetValue() const { return Value; }
  void SetValue(const com::Variant& value) { Value = value; }

  com::Variant Value;
};

}  // namespace clavo::scripting
