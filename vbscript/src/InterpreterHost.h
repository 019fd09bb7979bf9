#pragma once
// What the interpreter needs of the engine that hosts it.
#include <functional>
#include <string>

#include "clavo/com/Dispatch.h"
#include "clavo/script/ScriptEngine.h"

namespace clavo::vbscript {

using com::ComPtr;
using com::IDispatch;
using com::Variant;

class InterpreterHost {
 public:
  virtual ~InterpreterHost() = default;
  // The object of a visible named item (name in lower case), or null.
  virtual ComPtr<IDispatch> namedItem(const std::u16string& lowerName) = 0;
  // An item with global members that knows `name`: its object and DISPID.
  virtual bool findGlobalMember(const std::u16string& name, ComPtr<IDispatch>& object,
                                com::DISPID& id) = 0;
  virtual ComPtr<script::ScriptDialogs> dialogs() = 0;
  // Runs script code for a caller outside the script (the host calling a
  // method of a script object): budget, and errors reported to the site.
  virtual com::HRESULT runScript(const std::function<void()>& body, com::ExcepInfo* excepInfo) = 0;
};

}  // namespace clavo::vbscript
