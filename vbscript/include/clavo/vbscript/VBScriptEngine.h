#pragma once
// The "VBScript" language engine: our own interpreter behind the
// ScriptEngine interface.
//
// What it runs: the VBScript language, classes included, with regular
// expressions (New RegExp); GetRef gives procedures as objects the host may call;
// the locale is English (United States) only; Execute inside a procedure
// runs its statements in the procedure's scope, but the procedures it
// declares are the script's (callable from anywhere); CreateObject makes
// "VBScript.RegExp" only, and GetObject nothing (error 429). Script objects
// are IDispatch objects the host may keep; they answer E_UNEXPECTED once
// their engine is closed.
// Top-level code runs when ParseScriptText is called (whatever the state);
// globals persist across later texts and calls. Errors reach the site with
// VBScript's numbers (ExcepInfo::wCode, scode 0x800A0000 | number), texts,
// 0-based line and column (of a run-time error: the start of the statement
// that failed, or of its ElseIf, Case or Loop line; inside a procedure, of
// the procedure's own statement). Errors of the script's own objects
// (default members included) are the script's errors, reported once. A
// run-time budget (SetRunBudget, default 10 s) stops a runaway call with an error whose scode is E_ABORT: a watchdog
// thread raises a flag the interpreter reads at every statement, loop turn
// and call and inside long built-ins, so a call ends soon after its budget
// whatever its statements do. A ceiling on script values (SetMemoryCeiling,
// default 256 MB) fails the statement that would pass it with error 7.
#include "clavo/script/ScriptEngine.h"
#include "clavo/script/ScriptLanguages.h"

namespace clavo::vbscript {

com::ComPtr<script::ScriptEngine> createEngine();

// Registers "VBScript" (CLSID_VBScript) in the registry.
void registerEngine(script::ScriptLanguageRegistry& registry = script::ScriptLanguageRegistry::instance());

}  // namespace clavo::vbscript
