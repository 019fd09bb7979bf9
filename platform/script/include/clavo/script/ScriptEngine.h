#pragma once
// The contract between a script host and a script language engine.
//
// A host creates an engine by language name (ScriptLanguageRegistry), gives
// it a site (SetScriptSite), calls InitNew, adds its named objects
// (AddNamedItem), parses the script text once (ParseScriptText: top-level
// code runs, globals persist) and then calls procedures by name through the
// engine's script dispatch (GetScriptDispatch + IDispatch::Invoke). The
// engine asks the site for the named objects (GetItemInfo) when the script
// first uses them and reports every compile and run-time error to the site
// (OnScriptError) with number, text, line and column.
//
// Threads: an engine runs script on the thread that calls it. Only
// InterruptScript may be called from another thread.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "clavo/com/Dispatch.h"

namespace clavo::script {

// The ceiling on script values an engine starts with: generous for keyboard
// scripts, far below what would hurt the host.
inline constexpr std::size_t kDefaultMemoryCeiling = std::size_t(256) << 20;

using com::ComPtr;
using com::ExcepInfo;
using com::Guid;
using com::HRESULT;
using com::IDispatch;
using com::ITypeInfo;
using com::IUnknown;
using com::LCID;
using com::Variant;

enum class ScriptState : std::uint32_t {
  Uninitialized = 0,
  Started = 1,
  Connected = 2,
  Disconnected = 3,
  Closed = 4,
  Initialized = 5,
};

// AddNamedItem flags.
inline constexpr std::uint32_t SCRIPTITEM_ISVISIBLE = 0x0002;     // the script sees the name
inline constexpr std::uint32_t SCRIPTITEM_ISSOURCE = 0x0004;      // the object fires events
inline constexpr std::uint32_t SCRIPTITEM_GLOBALMEMBERS = 0x0008; // members usable without the name
inline constexpr std::uint32_t SCRIPTITEM_ISPERSISTENT = 0x0040;
inline constexpr std::uint32_t SCRIPTITEM_CODEONLY = 0x0200;
inline constexpr std::uint32_t SCRIPTITEM_NOCODE = 0x0400;

// GetItemInfo mask bits.
inline constexpr std::uint32_t SCRIPTINFO_IUNKNOWN = 0x0001;
inline constexpr std::uint32_t SCRIPTINFO_ITYPEINFO = 0x0002;

// ParseScriptText flags.
inline constexpr std::uint32_t SCRIPTTEXT_ISVISIBLE = 0x0002;
inline constexpr std::uint32_t SCRIPTTEXT_ISEXPRESSION = 0x0020;  // evaluate and return the value
inline constexpr std::uint32_t SCRIPTTEXT_ISPERSISTENT = 0x0040;

// One error, as handed to ScriptSite::OnScriptError.
class ScriptError : public IUnknown {
 public:
  static constexpr Guid iid = com::guid("C798264D-3D6D-4C92-9658-920EC87FD464");
  // The engine fills: wCode = the language's error number (for example 13),
  // scode = the full result code (0x800A000D), bstrSource (for example
  // "Microsoft VBScript runtime error"), bstrDescription ("Type mismatch").
  virtual HRESULT GetExceptionInfo(ExcepInfo* info) = 0;
  // line: 0 for the first line of the parsed text (plus the starting line
  // the host passed); charPosition: 0-based column within that line.
  virtual HRESULT GetSourcePosition(std::uint32_t* sourceContext, std::uint32_t* line,
                                    std::int32_t* charPosition) = 0;
  virtual HRESULT GetSourceLineText(std::u16string* line) = 0;
};

// What the engine asks of its host.
class ScriptSite : public IUnknown {
 public:
  static constexpr Guid iid = com::guid("5575AD4F-66FF-4447-9827-3DF6833D817A");
  // E_NOTIMPL: use the system's default locale.
  virtual HRESULT GetLCID(LCID* lcid) = 0;
  // The object of a named item. Outputs cleared first; mask selects what is
  // wanted (SCRIPTINFO_*); TYPE_E_ELEMENTNOTFOUND for an unknown name.
  virtual HRESULT GetItemInfo(const std::u16string& name, std::uint32_t mask, IUnknown** item,
                              ITypeInfo** typeInfo) = 0;
  virtual HRESULT GetDocVersionString(std::u16string* version) = 0;
  virtual HRESULT OnScriptTerminate(const Variant* result, const ExcepInfo* excepInfo) = 0;
  virtual HRESULT OnStateChange(ScriptState state) = 0;
  // A failure answer (E_FAIL) tells the engine to stop the running script;
  // S_OK lets it continue as after On Error Resume Next where possible. The
  // engine stops in either case when the error happened while parsing.
  virtual HRESULT OnScriptError(ScriptError* error) = 0;
  virtual HRESULT OnEnterScript() = 0;
  virtual HRESULT OnLeaveScript() = 0;
};

// Message and input boxes shown on the script's behalf. A site offers it
// through QueryInterface; without it the dialog functions of a language
// fail with that language's "Permission denied" error.
class ScriptDialogs : public IUnknown {
 public:
  static constexpr Guid iid = com::guid("3A0C5F1E-7B2D-4C89-9E31-5D4A8B6C2F10");
  // buttons: the MsgBox style (vbOKOnly = 0, vbYesNo = 4, icons and default
  // button bits). *result: the button pressed (vbOK = 1 ... vbNo = 7).
  virtual HRESULT MessageBox(const std::u16string& prompt, std::int32_t buttons,
                             const std::u16string& title, std::int32_t* result) = 0;
  // *cancelled true when the user cancelled; *text is then empty.
  virtual HRESULT InputBox(const std::u16string& prompt, const std::u16string& title,
                           const std::u16string& defaultText, std::u16string* text,
                           bool* cancelled) = 0;
};

// A language engine: the script-side half of IActiveScript and
// IActiveScriptParse in one interface.
class ScriptEngine : public IUnknown {
 public:
  static constexpr Guid iid = com::guid("59BF0098-985C-4E5B-98A8-5E5527198AF6");
  // Attaches the host's site (the engine keeps a reference) and moves to
  // Initialized. E_UNEXPECTED when a site is already set.
  virtual HRESULT SetScriptSite(ScriptSite* site) = 0;
  // Started runs nothing more (text runs when parsed); Connected is the
  // state in which procedures are called; Uninitialized forgets the parsed
  // script and the named items' objects but keeps the item names and the
  // site; Closed equals Close().
  virtual HRESULT SetScriptState(ScriptState state) = 0;
  // Releases the site, the named objects and all script state.
  virtual HRESULT Close() = 0;
  // Registers a name whose object the engine asks the site for on first
  // use. E_INVALIDARG for an empty name or a name added before.
  virtual HRESULT AddNamedItem(const std::u16string& name, std::uint32_t flags) = 0;
  // The global procedures and variables of the script as an IDispatch
  // (itemName empty); names are resolved without regard to case. An error
  // inside a called procedure goes to the site, and Invoke answers
  // DISP_E_EXCEPTION.
  virtual HRESULT GetScriptDispatch(const std::u16string& itemName, IDispatch** dispatch) = 0;
  // Asks the running script to stop at its next statement; the engine
  // reports an interruption error to the site. Safe from any thread.
  virtual HRESULT InterruptScript() = 0;
  // Longest run of one call into the engine (parsing the top-level code or
  // one Invoke of a procedure) before the engine interrupts it. Zero: no
  // limit. Keeps a runaway script from hanging the host's thread.
  virtual HRESULT SetRunBudget(std::chrono::milliseconds budget) = 0;
  // Most bytes of script values (texts, arrays) the script may hold; past
  // it the statement that allocates fails with the language's out-of-memory
  // error. Zero: no limit. Keeps a script from exhausting the host's memory.
  virtual HRESULT SetMemoryCeiling(std::size_t bytes) = 0;

  // The parse half.
  virtual HRESULT InitNew() = 0;
  // Compiles `code` and runs its top-level statements. Errors go to the
  // site; the answer is then SCRIPT_E_REPORTED (or the site's). With
  // SCRIPTTEXT_ISEXPRESSION the code is one expression whose value goes to
  // *result. startingLine is added to reported lines.
  virtual HRESULT ParseScriptText(const std::u16string& code, const std::u16string& itemName,
                                  IUnknown* context, const std::u16string& delimiter,
                                  std::uint32_t sourceContext, std::uint32_t startingLine,
                                  std::uint32_t flags, Variant* result, ExcepInfo* excepInfo) = 0;
};

}  // namespace clavo::script
