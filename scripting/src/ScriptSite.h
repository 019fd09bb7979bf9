#pragma once
// The site a script host gives its engine: named objects on request, errors
// into the host, dialogs when the host has them. It refers to its host
// without keeping it alive and answers as for no host once it is gone.
#include "clavo/platform/WeakRef.h"
#include "clavo/script/ScriptEngine.h"

namespace clavo::scripting {

class THsCustomScript;

class THsActiveScriptSite : public com::ComObject<script::ScriptSite> {
 public:
  explicit THsActiveScriptSite(THsCustomScript* host);

  com::HRESULT GetLCID(com::LCID* lcid) override;
  com::HRESULT GetItemInfo(const std::u16string& name, std::uint32_t mask, com::IUnknown** item,
                           com::ITypeInfo** typeInfo) override;
  com::HRESULT GetDocVersionString(std::u16string* version) override;
  com::HRESULT OnScriptTerminate(const com::Variant* result, const com::ExcepInfo* excepInfo) override;
  com::HRESULT OnStateChange(script::ScriptState state) override;
  com::HRESULT OnScriptError(script::ScriptError* error) override;
  com::HRESULT OnEnterScript() override;
  com::HRESULT OnLeaveScript() override;

 protected:
  com::HRESULT queryExtra(const com::Guid& riid, void** out) override;

 private:
  WeakRef<THsCustomScript> host_;
};

}  // namespace clavo::scripting
