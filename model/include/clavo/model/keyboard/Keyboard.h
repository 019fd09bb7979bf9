#pragma once
// The root of a keyboard: the surface every page, panel, page control and
// control lives on, with what belongs to the keyboard as a whole (indicator
// states, key sound, script, timer settings, global page control) and the
// host window that shows it.
#include <memory>
#include <string>

#include "clavo/model/core/Strings.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/KeyboardHost.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/model/keyboard/Surface.h"

namespace clavo::model {

class TqnKBKeyboard : public TqnKBSizeableSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBKeyboard(TComponent* owner);
  ~TqnKBKeyboard() override;

  // The window that shows this keyboard; the null host when there is none.
  KeyboardHost& Host() const { return host_ ? *host_ : NullKeyboardHost::instance(); }
  bool HasHost() const { return host_ != nullptr; }
  void SetHost(KeyboardHost* host) { host_ = host; }

  TqnKBIndStateList* IndStates() const { return indStates_.get(); }
  // Replaces the states by copies of the given list's (none for null).
  void SetIndStates(TqnKBIndStateList* list);
  TqnKBIndState* FindIndStateByNo(int indNo) const;
  TqnKBIndState* FindIndStateByName(const std::string& name) const;

  TqnKBSound* KeySound() const { return keySound_.get(); }
  void SetKeySound(TqnKBSound* sound);
  TqnKBPageControl* GlobalPageControl() const { return globalPageControl_.get(); }
  void SetGlobalPageControl(TqnKBPageControl* pageControl);
  TStrings* KeyboardScript() const { return keyboardScript_.get(); }
  void SetKeyboardScript(TStrings* lines);
  const std::string& ScriptLanguage() const { return scriptLanguage_; }
  void SetScriptLanguage(const std::string& language);
  bool TimerEnabled() const { return timerEnabled_; }
  void SetTimerEnabled(bool value) { timerEnabled_ = value; }
  int TimerInterval() const { return timerInterval_; }
  // Negative intervals are ignored.
  void SetTimerInterval(int value);

  // A control of that name anywhere on the keyboard, or nullptr.
  TControl* FindControl(std::string_view name) const;

  // Page navigation through the global page control.
  int PageCount() const;
  int GetActivePageIndex() const;
  std::string GetActivePageName() const;
  void SetActivePageIndex(int index);
  void SetActivePageName(const std::string& name);

  // "IndStatesList": the states as a collection value.
  void ReadIndStates(TReader& reader);
  void WriteIndStates(TWriter& writer) const;

  void DefineProperties(TFiler& filer) override;
  void Assign(const TPersistent& source) override;

  TNotifyEvent OnLoad;
  TNotifyEvent OnTimer;
  TNotifyEvent OnHide;
  TNotifyEvent OnShow;

 private:
  std::unique_ptr<TqnKBIndStateList> indStates_;
  std::unique_ptr<TqnKBSound> keySound_;
  WeakRef<TqnKBPageControl> globalPageControl_;
  std::unique_ptr<TStrings> keyboardScript_;
  std::string scriptLanguage_ = "VBScript";
  bool timerEnabled_ = false;
  int timerInterval_ = 0;
  KeyboardHost* host_ = nullptr;
};

}  // namespace clavo::model
