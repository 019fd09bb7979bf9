#pragma once
// The message and input boxes a script opens (MsgBox, InputBox), as modal
// Qt dialogs captioned with the program's title when the script gives none.
#include "clavo/script/ScriptEngine.h"

namespace clavo::runtime {

class QtScriptDialogs final : public com::ComObject<script::ScriptDialogs> {
 public:
  com::HRESULT MessageBox(const std::u16string& prompt, std::int32_t buttons, const std::u16string& title,
                          std::int32_t* result) override;
  com::HRESULT InputBox(const std::u16string& prompt, const std::u16string& title, const std::u16string& defaultText,
                        std::u16string* text, bool* cancelled) override;

  // The MsgBox answer (vbOK 1 ... vbNo 7) of a Qt button; 0 for none.
  static std::int32_t answerOf(int qtButton);
};

}  // namespace clavo::runtime
