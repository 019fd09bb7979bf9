#pragma once
// The base of every non-visual part of a keyboard (key nodes, keystroke
// trees, sounds, bevels, indicator states): persistent objects without an
// owner that any class reference can create.
#include "clavo/model/core/Persistent.h"

namespace clavo::model {

class TqnKBNonVisual : public TPersistent {
  CLAVO_CLASS()
 public:
  TqnKBNonVisual() = default;
};

}  // namespace clavo::model
