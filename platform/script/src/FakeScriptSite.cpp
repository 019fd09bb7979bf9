/*
 * Provides test doubles for a host. FakeScriptDialogs records every dialog and answers from queued
 * answers; FakeScriptSite serves named objects from a map keyed by lower-cased names and records
 * every request for one.
 */
#include "clavo/script/FakeScriptSite.h"

#include "clavo/platform/CodePage.h"

namespace clavo::script {

HRESULT FakeScriptDialogs::MessageBox(const std::u16string& prompt, std::int32_t buttons,
                                      const std::u16string& title, std::int32_t* result) {
  shown.push_back({false, prompt, title, {}, buttons});
  *result = 1;
  if (!messageAnswers.empty()) {
    *result = messageAnswers.front();
    messageAnswers.pop_front();
  }
  return com::S_OK;
}

HRESULT FakeScriptDialogs::InputBox(const std::u16string& prompt, const std::u16string& title,
                                    const std::u16string& defaultText, std::u16string* text,
                                    bool* cancelled) {
  shown.push_back({true, prompt, title, defaultText, 0});
  // The default text is the answer unless one is queued; a queued nullopt gives cancelled with
  // empty text.
  std::optional<std::u16string> answer = defaultText;
  if (!inputAnswers.empty()) {
    answer = inputAnswers.front();
    inputAnswers.pop_front();
  }
  *cancelled = !answer;
  *text = answer.value_or(std::u16string());
  return com::S_OK;
}

void FakeScriptSite::setItem(const std::u16string& name, IDispatch* object) {
  items_[lowerCase(name)] = ComPtr<IDispatch>(object);
}

HRESULT FakeScriptSite::GetItemInfo(const std::u16string& name, std::uint32_t mask, IUnknown** item,
                                    ITypeInfo** typeInfo) {
  if (item) *item = nullptr;
  if (typeInfo) *typeInfo = nullptr;
  // Recorded before the lookup, so unknown names appear too.
  itemRequests.push_back(name);
  auto it = items_.find(lowerCase(name));
  if (it == items_.end()) return com::TYPE_E_ELEMENTNOTFOUND;
  // Unknown names are reported before the mask is checked, so TYPE_E_ELEMENTNOTFOUND wins over
  // E_INVALIDARG. A mask asking only for type info succeeds with both outputs null.
  if (!(mask & (SCRIPTINFO_IUNKNOWN | SCRIPTINFO_ITYPEINFO))) return com::E_INVALIDARG;
  if ((mask & SCRIPTINFO_IUNKNOWN) && item && it->second) {
    // The caller receives its own reference.
    it->second->AddRef();
    *item = it->second.get();
  }
  return com::S_OK;
}

}  // namespace clavo::script
