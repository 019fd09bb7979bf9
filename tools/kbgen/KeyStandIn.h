#pragma once
// A stand-in of the key class for tools and tests of branches built without
// it: registered as "TqnKBKey", it publishes and streams what a key stores
// (properties, "CaptionList", "KeystrokeList", captions as children) and
// nothing of a key's behaviour.
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/Picture.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/CaptionList.h"
#include "clavo/model/keyboard/Control.h"
#include "clavo/model/keyboard/Keystrokes.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"

namespace clavo::kbgen {

using namespace clavo::model;

enum TKeytype { ktNormal, ktShift };

class TStandInKey : public TqnKBControl {
  CLAVO_CLASS()
 public:
  explicit TStandInKey(TComponent* owner);
  ~TStandInKey() override;

  TPicture* Background() const { return background_.get(); }
  void SetBackground(TPicture* p);
  bool CloseKeyboard = false;
  bool MoveKeyboard = false;
  bool Repeating = false;
  TKeytype KeyType = ktNormal;
  int PressedOffsetX = 2;
  int PressedOffsetY = 2;
  TqnKBPageControl* ClosePage() const { return closePage_.get(); }
  void SetClosePage(TqnKBPageControl* pc) { closePage_ = pc; }
  TqnKBPage* SelectPage() const { return selectPage_.get(); }
  void SetSelectPage(TqnKBPage* page) { selectPage_ = page; }
  TqnKBBevel* PressedBevel() const { return pressedBevel_.get(); }
  void SetPressedBevel(TqnKBBevel* b);
  TqnKBBevel* ReleasedBevel() const { return releasedBevel_.get(); }
  void SetReleasedBevel(TqnKBBevel* b);
  TqnKBKeystrokes* Keystrokes() const { return keystrokes_.get(); }
  TqnKBCaptionList* Caption() const { return caption_.get(); }

  void DefineProperties(TFiler& filer) override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }
  void Loaded() override;
  void Assign(const TPersistent& source) override;

  TNotifyEvent OnKeyPressed;
  TNotifyEvent OnKeyReleased;

 private:
  std::unique_ptr<TqnKBCaptionList> caption_;
  std::unique_ptr<TqnKBBevel> releasedBevel_;
  std::unique_ptr<TqnKBBevel> pressedBevel_;
  std::unique_ptr<TPicture> background_;
  std::unique_ptr<TqnKBKeystrokes> keystrokes_;
  WeakRef<TqnKBPage> selectPage_;
  WeakRef<TqnKBPageControl> closePage_;
  std::unique_ptr<std::vector<std::string>> pendingCaptions_;
};

// Registers the stand-in as "TqnKBKey" (unless a key class already is).
void RegisterKeyStandIn();

}  // namespace clavo::kbgen
