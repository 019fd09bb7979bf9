#pragma once
// Recording stand-ins for a host's side: a site that serves named objects
// and records errors and state changes, and scripted dialogs.
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "clavo/script/ScriptErrorInfo.h"

namespace clavo::script {

class FakeScriptDialogs : public com::ComObject<ScriptDialogs> {
 public:
  struct Shown {
    bool input;  // InputBox (else MessageBox)
    std::u16string prompt, title, defaultText;
    std::int32_t buttons;
  };
  std::vector<Shown> shown;
  // Answers used in order; when empty, MessageBox answers 1 (OK) and
  // InputBox the default text.
  std::deque<std::int32_t> messageAnswers;
  std::deque<std::optional<std::u16string>> inputAnswers;  // nullopt: cancelled

  HRESULT MessageBox(const std::u16string& prompt, std::int32_t buttons, const std::u16string& title,
                     std::int32_t* result) override;
  HRESULT InputBox(const std::u16string& prompt, const std::u16string& title,
                   const std::u16string& defaultText, std::u16string* text, bool* cancelled) override;
};

class FakeScriptSite : public com::ComObject<ScriptSite> {
 public:
  // Named objects served by GetItemInfo (names compared without regard to case).
  void setItem(const std::u16string& name, IDispatch* object);
  // Offers the dialogs through QueryInterface(ScriptDialogs::iid).
  void setDialogs(ScriptDialogs* dialogs) { dialogs_ = ComPtr<ScriptDialogs>(dialogs); }

  std::vector<ScriptErrorDetails> errors;
  std::vector<ScriptState> states;
  std::vector<std::u16string> itemRequests;
  int enterCount = 0, leaveCount = 0;
  HRESULT errorAnswer = com::E_FAIL;  // what OnScriptError answers

  HRESULT GetLCID(LCID*) override { return com::E_NOTIMPL; }
  HRESULT GetItemInfo(const std::u16string& name, std::uint32_t mask, IUnknown** item,
                      ITypeInfo** typeInfo) override;
  HRESULT GetDocVersionString(std::u16string*) override { return com::E_NOTIMPL; }
  HRESULT OnScriptTerminate(const Variant*, const ExcepInfo*) override { return com::S_OK; }
  HRESULT OnStateChange(ScriptState state) override {
    states.push_back(state);
    return com::S_OK;
  }
  HRESULT OnScriptError(ScriptError* error) override {
    errors.push_back(readScriptError(error));
    return errorAnswer;
  }
  HRESULT OnEnterScript() override { ++enterCount; return com::S_OK; }
  HRESULT OnLeaveScript() override { ++leaveCount; return com::S_OK; }

 protected:
  HRESULT queryExtra(const Guid& riid, void** out) override {
    if (riid == ScriptDialogs::iid && dialogs_) return dialogs_->QueryInterface(riid, out);
    *out = nullptr;
    return com::E_NOINTERFACE;
  }

 private:
  std::map<std::u16string, ComPtr<IDispatch>> items_;  // lower-case names
  ComPtr<ScriptDialogs> dialogs_;
};

}  // namespace clavo::script
