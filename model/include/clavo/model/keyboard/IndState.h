#pragma once
// An indicator state: one Boolean of a keyboard that pushes every change to
// the indicators bound to it. Numbers -1, -2, -3 mirror Caps Lock, Num Lock
// and Scroll Lock; 0 and above are the keyboard's own states.
#include <string>
#include <vector>

#include "clavo/model/core/Method.h"
#include "clavo/model/keyboard/NonVisual.h"
#include "clavo/platform/WeakRef.h"

namespace clavo::model {

class TqnKBIndicator;
class TqnKBKeyboard;

class TqnKBIndState : public TqnKBNonVisual {
  CLAVO_CLASS()
 public:
  static constexpr int kMinIndNo = -3;
  static constexpr int kMaxIndNo = 252;

  TqnKBIndState() = default;
  // Unbinds every indicator.
  ~TqnKBIndState() override;

  bool State() const { return state_; }
  // Asks OnStateChanging (a lock-key state ignores a veto), then tells every
  // bound indicator, then OnStateChanged.
  void SetState(bool value);
  int IndNo() const { return indNo_; }
  // Takes only -3..252.
  void SetIndNo(int value);
  const AnsiString& Name() const { return name_; }
  // An empty name never replaces a name.
  void SetName(const AnsiString& value);

  TqnKBKeyboard* GetKeyboard() const { return keyboard_.get(); }
  void SetKeyboard(TqnKBKeyboard* keyboard);

  // The bound indicators, in binding order.
  const std::vector<TqnKBIndicator*>& Indicators() const { return indicators_; }
  void AddIndicator(TqnKBIndicator* indicator);
  void RemoveIndicator(TqnKBIndicator* indicator);

  void Assign(const TPersistent& source) override;
  void DefineProperties(TFiler& filer) override;

  TChangeEvent OnStateChanging;
  TNotifyEvent OnStateChanged;

 private:
  bool state_ = false;
  int indNo_ = 0;
  AnsiString name_;
  WeakRef<TqnKBKeyboard> keyboard_;
  std::vector<TqnKBIndicator*> indicators_;
};

}  // namespace clavo::model
