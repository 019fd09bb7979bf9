#pragma once
// The root of a keyboard: the surface every page, panel, page control and
// control lives on, with what belongs to the keyboard as a whole (indicator
// states, key sound, script, timer settings, global page control), the
// host window that shows it, and the key sender that types for it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "clavo/model/core/Strings.h"
#include "clavo/model/sending/KeySender.h"
#include "clavo/model/keyboard/IndStateList.h"
#include "clavo/model/keyboard/KeyboardHost.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/model/keyboard/ProgramHost.h"
#include "clavo/model/keyboard/Sound.h"
#include "clavo/model/keyboard/Surface.h"

namespace clavo::model {

class EventBindingHost;
class KeyboardTimer;


class TqnKBKeyboard : public TqnKBSizeableSurface {
  CLAVO_CLASS()
 public:
  explicit TqnKBKeyboard(TComponent* owner);
  ~TqnKBKeyboard() override;

  // The window that shows this keyboard; the null host when there is none.
  KeyboardHost& Host() const { return host_ ? *host_ : NullKeyboardHost::instance(); }
  bool HasHost() const { return host_ != nullptr; }
  void SetHost(KeyboardHost* host) { host_ = host; }
  // The program's services this keyboard and the objects on it use (timer,
  // text measurer, sound player, beeper); none when no program lent them
  // (tools, keyboards read ahead). The host must outlive the keyboard or be
  // taken back.
  const ProgramHost& Services() const { return services_ ? *services_ : kNoServices; }
  void SetServices(const ProgramHost* services) { services_ = services; }
  // The binding list a spare keyboard reads under while it is loaded for
  // this one (it has no host of its own).
  EventBindingHost* LoadingBindings() const { return loadingBindings_; }
  // The send machinery keys and the runtime window type through: held keys,
  // the repeat, and the platform services input goes out through.
  KeySender& Sender() { return sender_; }

  TqnKBIndStateList* IndStates() const { return indStates_.get(); }
  // Replaces the states by copies of the given list's (none for null).
  void SetIndStates(TqnKBIndStateList* list);
  TqnKBIndState* FindIndStateByNo(int indNo) const;
  TqnKBIndState* FindIndStateByName(AnsiView name) const;

  TqnKBSound* KeySound() const { return keySound_.get(); }
  void SetKeySound(TqnKBSound* sound);
  TqnKBPageControl* GlobalPageControl() const { return globalPageControl_.get(); }
  void SetGlobalPageControl(TqnKBPageControl* pageControl);
  TStrings* KeyboardScript() const { return keyboardScript_.get(); }
  void SetKeyboardScript(TStrings* lines);
  const AnsiString& ScriptLanguage() const { return scriptLanguage_; }
  void SetScriptLanguage(const AnsiString& language);
  // Told when ScriptLanguage changes, also while the keyboard is read (a
  // design window's script editor takes that language's settings). Spare
  // keyboards read or built for this one tell it too.
  using ScriptLanguageObserver = std::function<void(const TqnKBKeyboard& keyboard)>;
  void SetScriptLanguageObserver(ScriptLanguageObserver observer) { languageObserver_ = std::move(observer); }
  bool TimerEnabled() const { return timerEnabled_; }
  // Stores the value and hands it to the program's keyboard timer (that of
  // Services), changed or not.
  void SetTimerEnabled(bool value);
  int TimerInterval() const { return timerInterval_; }
  // Stores values of 0 or more, then hands the stored interval to the
  // program's keyboard timer (so a negative value re-applies the old one).
  void SetTimerInterval(int value);

  // The keyboard as one binary component stream, or its text form.
  void SaveToBinaryStream(Stream& out);
  std::string SaveToBinaryString();
  std::string SaveToTextString();
  // Replaces the keyboard's content by the stream's. The stream is read into
  // a new keyboard first: a stream that fails to read leaves this keyboard
  // as it was. Properties the stream leaves out take their declared
  // defaults, and the key sound, the script, the indicator states and the
  // send state are those of the stream alone. Then the host hears of the
  // load, then OnLoad fires.
  void LoadFromBinaryString(std::string_view bytes);
  // Converts the text form to binary first; conversion errors change nothing.
  void LoadFromTextString(std::string_view text);

  // The two halves of a load, for readers that must read more than one
  // block before anything changes: ReadBlock reads a binary stream into a
  // new keyboard of its own, as this keyboard would read it (this keyboard
  // is not changed); ReplaceContent moves a keyboard's content into this one
  // (leaving it empty) and runs the after-load steps.
  std::unique_ptr<TqnKBKeyboard> ReadBlock(std::string_view bytes) const;
  void ReplaceContent(TqnKBKeyboard& loaded);
  // A new keyboard with this one's own properties and copies of its
  // indicator states but no components, for importers that build the
  // content before it replaces this keyboard's.
  std::unique_ptr<TqnKBKeyboard> EmptyCopy() const;

  // A control of that name anywhere on the keyboard, or nullptr.
  TControl* FindControl(std::string_view name) const;

  // Page navigation through the global page control.
  int PageCount() const;
  int GetActivePageIndex() const;
  std::string GetActivePageName() const;
  void SetActivePageIndex(int index);
  void SetActivePageName(const std::string& name);

  void DefineProperties(TFiler& filer) override;
  // Copies the surface and the indicator states; key sound, script, script
  // language, timer settings and global page control are not copied.
  void Assign(const TPersistent& source) override;

  TNotifyEvent OnLoad;
  TNotifyEvent OnTimer;
  TNotifyEvent OnHide;
  TNotifyEvent OnShow;

 private:
  // A spare keyboard read or built for `target` (ReadBlock, EmptyCopy).
  void takeReadingContext(const TqnKBKeyboard& target);
  // The program's timer when this keyboard drives it, else nullptr.
  KeyboardTimer* drivenTimer() const;

  std::unique_ptr<TqnKBIndStateList> indStates_;
  std::unique_ptr<TqnKBSound> keySound_;
  WeakRef<TqnKBPageControl> globalPageControl_;
  std::unique_ptr<TStrings> keyboardScript_;
  AnsiString scriptLanguage_{"VBScript"};
  bool timerEnabled_ = false;
  int timerInterval_ = 0;
  bool drivesTimer_ = true;  // false while a block is read into a spare keyboard
  KeyboardHost* host_ = nullptr;
  static constexpr ProgramHost kNoServices{};
  const ProgramHost* services_ = nullptr;
  EventBindingHost* loadingBindings_ = nullptr;
  ScriptLanguageObserver languageObserver_;
  // Declared last, so gone first: it lets go of what is down while the
  // keys are still whole.
  KeySender sender_{*this};
};

}  // namespace clavo::model
