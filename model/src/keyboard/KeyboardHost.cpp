/*
 * Gives out one shared NullKeyboardHost, built on first call.
 */
#include "clavo/model/keyboard/KeyboardHost.h"

namespace clavo::model {

NullKeyboardHost& NullKeyboardHost::instance() {
  static NullKeyboardHost host;
  return host;
}

}  // namespace clavo::model
