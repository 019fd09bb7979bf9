/*
 * Implements the site the engine calls back into. GetItemInfo resolves a name through the host's
 * GetDispatch, OnScriptError copies the engine's exception info and source position into a
 * THsScriptError for the host, and queryExtra hands out the host's dialogs interface. Each of
 * these first resolves the weak reference to the host. Once the host is gone, lookups report the
 * element as not found and errors return E_FAIL. The remaining notifications accept and do
 * nothing.
 */
#include "ScriptSite.h"

#include "clavo/platform/CodePage.h"
#include "clavo/scripting/ScriptHost.h"

namespace clavo::scripting {

using com::HRESULT;

THsActiveScriptSite::THsActiveScriptSite(THsCustomScript* host) : host_(host) {}

HRESULT THsActiveScriptSite::GetLCID(com::LCID*) { return com::E_NOTIMPL; }

HRESULT THsActiveScriptSite::GetItemInfo(const std::u16string& name, std::uint32_t mask, com::IUnknown** item,
                                         com::ITypeInfo** typeInfo) {
  // Out pointers are cleared first, so the engine sees null on every failing return.
  if (item) *item = nullptr;
  if (typeInfo) *typeInfo = nullptr;
  THsCustomScript* host = host_.get();
  if (!host) return com::TYPE_E_ELEMENTNOTFOUND;
  com::ComPtr<com::IDispatch> object;
  try {
    // The host keys dispatch objects by ANSI names, so the engine's UTF-16 name is converted. Any
    // exception from the lookup, such as an unknown name, becomes TYPE_E_ELEMENTNOTFOUND.
    object = host->GetDispatch(utf16ToAnsi(name).bytes());
  } catch (const std::exception&) {
    return com::TYPE_E_ELEMENTNOTFOUND;
  }
  // The mask is checked only after the lookup, so an unknown name reports not found even when the
  // mask asks for nothing.
  if (!(mask & (script::SCRIPTINFO_IUNKNOWN | script::SCRIPTINFO_ITYPEINFO))) return com::E_INVALIDARG;
  if ((mask & script::SCRIPTINFO_IUNKNOWN) && item && object) {
    // The caller gets a reference of its own before the raw pointer is handed out, because the
    // ComPtr drops its own reference on return.
    object->AddRef();
    *item = object.get();
  }
  // Index 0 and locale 0 ask the object for its first type info.
  if ((mask & script::SCRIPTINFO_ITYPEINFO) && typeInfo && object) object->GetTypeInfo(0, 0, typeInfo);
  return com::S_OK;
}

HRESULT THsActiveScriptSite::GetDocVersionString(std::u16string*) { return com::E_NOTIMPL; }

HRESULT THsActiveScriptSite::OnScriptTerminate(const com::Variant*, const com::ExcepInfo*) { return com::S_OK; }

HRESULT THsActiveScriptSite::OnStateChange(script::ScriptState) { return com::S_OK; }

HRESULT THsActiveScriptSite::OnScriptError(script::ScriptError* error) {
  THsCustomScript* host = host_.get();
  if (!host || !error) return com::E_FAIL;
  com::ExcepInfo info;
  error->GetExceptionInfo(&info);
  std::uint32_t context = 0, line = 0;
  std::int32_t column = 0;
  error->GetSourcePosition(&context, &line, &column);
  // The record is filled completely before it is handed over, and the host takes ownership of it
  // through the move.
  auto stored = std::make_unique<THsScriptError>();
  stored->Code = info.wCode;
  stored->Source = info.bstrSource;
  stored->Description = info.bstrDescription;
  stored->HelpFile = info.bstrHelpFile;
  stored->HelpContext = std::int32_t(info.dwHelpContext);
  stored->Column = column;
  stored->Line = std::int32_t(line);
  // E_FAIL tells the engine to stop the running script.
  try {
    host->SetLastError(std::move(stored));
    return com::E_FAIL;
  } catch (...) {
    // An OnError handler that fails must not unwind through the engine.
    return com::E_FAIL;
  }
}

HRESULT THsActiveScriptSite::OnEnterScript() { return com::S_OK; }

HRESULT THsActiveScriptSite::OnLeaveScript() { return com::S_OK; }

HRESULT THsActiveScriptSite::queryExtra(const com::Guid& riid, void** out) {
  *out = nullptr;
  // Only the dialogs interface is served here. Any other id, or a missing host or dialogs object,
  // gives E_NOINTERFACE with *out left null.
  if (riid == script::ScriptDialogs::iid)
    if (THsCustomScript* host = host_.get(); host && host->Dialogs())
      return host->Dialogs()->QueryInterface(riid, out);
  return com::E_NOINTERFACE;
}

}  // namespace clavo::scripting
