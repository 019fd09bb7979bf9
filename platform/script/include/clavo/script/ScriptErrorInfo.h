#pragma once
// A ready-made ScriptError object for engines to hand to their site.
#include "clavo/script/ScriptEngine.h"

namespace clavo::script {

struct ScriptErrorDetails {
  ExcepInfo info;
  std::uint32_t sourceContext = 0;
  std::uint32_t line = 0;       // 0-based
  std::int32_t column = 0;      // 0-based
  std::u16string sourceLine;
};

ComPtr<ScriptError> makeScriptError(ScriptErrorDetails details);

// Reads everything an error object tells (for hosts and tests).
ScriptErrorDetails readScriptError(ScriptError* error);

}  // namespace clavo::script
