/*
 * Answers a result's user sentence by comparing it with each row of the text table in turn.
 */
#include "clavo/automation/ResultTexts.h"

namespace clavo::automation {

std::string SoftkeysResultText(com::HRESULT hr) {
#define CLAVO_RESULT_TEXT_CASE(result, text) \
  if (hr == result) return text;
  CLAVO_SOFTKEYS_RESULT_TEXTS(CLAVO_RESULT_TEXT_CASE)
#undef CLAVO_RESULT_TEXT_CASE
  return {};
}

}  // namespace clavo::automation
