#pragma once
// A lamp: a windowless control with an On and an Off look (a bevel and a
// list of caption controls each), showing the state it is bound to.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/keyboard/CaptionList.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/model/keyboard/StaticControl.h"

namespace clavo::model {

class UniqueNamer;

class TqnKBIndicator : public TqnKBStaticControl {
  CLAVO_CLASS()
 public:
  // The MonitorIndicator value of an unbound indicator.
  static constexpr const char* kNoState = "<None>";

  explicit TqnKBIndicator(TComponent* owner);
  ~TqnKBIndicator() override;

  bool State() const { return state_; }
  // The shown state; OnStateChanging may veto.
  void SetState(bool value);
  TqnKBIndState* IndState() const { return indState_; }
  // Binds (taking the state's value) or, with null, unbinds.
  void SetIndState(TqnKBIndState* state);
  // The bound state's name, or "<None>"; setting binds the keyboard's state
  // of that name (case ignored), or unbinds when there is none.
  AnsiString GetMonitorIndicator() const;
  void SetMonitorIndicator(const AnsiString& name);

  TqnKBBevel* OffBevel() const { return offBevel_.get(); }
  void SetOffBevel(TqnKBBevel* bevel);
  TqnKBBevel* OnBevel() const { return onBevel_.get(); }
  void SetOnBevel(TqnKBBevel* bevel);
  TqnKBCaptionList* OffCaption() const { return offCaption_.get(); }
  // Appends clones of the given list's captions.
  void SetOffCaption(TqnKBCaptionList* list);
  TqnKBCaptionList* OnCaption() const { return onCaption_.get(); }
  void SetOnCaption(TqnKBCaptionList* list);

  void PaintTo(Canvas& canvas, const Rect& r) override;
  void SetScale(int scale) override;
  void ChangeScale(int multiplier, int divisor) override;
  void Assign(const TPersistent& source) override;
  void Loaded() override;
  void DefineProperties(TFiler& filer) override;
  // The Off captions, then the On captions, are the indicator's children in
  // a stream; it owns what is read back.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }

  TChangeEvent OnStateChanging;
  TNotifyEvent OnStateChanged;

 private:
  void setCaptions(TqnKBCaptionList& own, TqnKBCaptionList* list);
  void repaintShown();
  void bindLike(TqnKBKeyboard& keyboard, const AnsiString& name, int indNo);
  // The end of Assign off a keyboard: a prototype's captions are named
  // among the prototypes, a key's caption binds through the key's keyboard.
  void bindOrNameAsCaption(const std::function<void(const UniqueNamer&)>& nameCaptions,
                           const AnsiString& stateName, int stateNo);
  static void readNames(TReader& reader, std::unique_ptr<std::vector<std::string>>& pending);
  static void attachNamed(TqnKBIndicator& self, std::unique_ptr<std::vector<std::string>>& pending,
                          TqnKBCaptionList& list);

  bool state_ = false;
  // Binding is symmetric: the state unbinds its indicators when freed.
  TqnKBIndState* indState_ = nullptr;
  bool painting_ = false;
  std::unique_ptr<TqnKBCaptionList> onCaption_;
  std::unique_ptr<TqnKBCaptionList> offCaption_;
  std::unique_ptr<TqnKBBevel> offBevel_;
  std::unique_ptr<TqnKBBevel> onBevel_;
  std::unique_ptr<std::vector<std::string>> pendingOff_;
  std::unique_ptr<std::vector<std::string>> pendingOn_;
};

}  // namespace clavo::model
