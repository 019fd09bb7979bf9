#pragma once
// A key: the windowless control the user clicks. It draws a raised frame
// that sinks when pressed, with a colour, an optional background picture
// and caption controls laid over it. Clicking sends its keystroke tree, or
// latches it when it is a shift-type key; a repeating key presses on
// button-down, repeats while held and releases on button-up. At most one
// action comes on top of sending: close the keyboard, move it, go back in a
// page control's history or select a page (going back and selecting may
// combine).
#include <memory>
#include <string>
#include <vector>

#include "clavo/model/core/Picture.h"
#include "clavo/model/keyboard/Bevel.h"
#include "clavo/model/keyboard/CaptionList.h"
#include "clavo/model/keyboard/KeyboardControl.h"
#include "clavo/model/sending/Keystrokes.h"
#include "clavo/model/keyboard/Page.h"
#include "clavo/model/keyboard/PageControl.h"
#include "clavo/platform/Graphic.h"

namespace clavo::model {

enum TKeytype { ktNormal, ktShift };
enum TKeyState { ksReleased, ksPressed };

const TypeInfo& typeKeytype();
const TypeInfo& typeKeyState();

class TqnKBKey : public TqnKBControl {
  CLAVO_CLASS()
 public:
  explicit TqnKBKey(TComponent* owner);
  ~TqnKBKey() override;

  TqnKBCaptionList* Caption() const { return caption_.get(); }
  // Appends clones of another list's captions (owned by this key, unnamed);
  // null or the own list does nothing.
  void SetCaption(TqnKBCaptionList* list);
  TqnKBBevel* ReleasedBevel() const { return releasedBevel_.get(); }
  void SetReleasedBevel(TqnKBBevel* bevel);
  TqnKBBevel* PressedBevel() const { return pressedBevel_.get(); }
  void SetPressedBevel(TqnKBBevel* bevel);
  TKeyState KeyState() const { return keyState_; }
  // Stores, repaints, then fires the press or release work.
  void SetKeyState(TKeyState state);
  int PressedOffsetX() const { return pressedOffsetX_; }
  void SetPressedOffsetX(int value);
  int PressedOffsetY() const { return pressedOffsetY_; }
  void SetPressedOffsetY(int value);
  TPicture* Background() const { return background_.get(); }
  // Copies into the own picture; null empties it.
  void SetBackground(TPicture* picture);
  TqnKBKeystrokes* Keystrokes() const { return keystrokes_.get(); }
  // Copies the tree (null clears it); a tree of several nodes turns
  // Repeating off.
  void SetKeystrokes(TqnKBKeystrokes* keystrokes);
  TKeytype KeyType() const { return keyType_; }
  void SetKeyType(TKeytype type) { keyType_ = type; }

  // Actions. Setting one clears those it excludes (see the .cpp).
  bool CloseKeyboard() const { return closeKeyboard_; }
  void SetCloseKeyboard(bool value);
  bool MoveKeyboard() const { return moveKeyboard_; }
  void SetMoveKeyboard(bool value);
  TqnKBPageControl* ClosePage() const { return closePage_.get(); }
  void SetClosePage(TqnKBPageControl* pageControl);
  TqnKBPage* SelectPage() const { return selectPage_.get(); }
  void SetSelectPage(TqnKBPage* page);
  bool Repeating() const { return repeating_; }
  // True is refused while the tree holds more than one node.
  void SetRepeating(bool value);

  bool Latched() const { return latched_; }
  // Latched keys are drawn pressed and wait in the keyboard's held keys.
  void SetLatched(bool value);
  bool Tracking() const { return tracking_; }

  // The click action: sound, send or latch, then the page, close or move
  // action.
  void Execute();
  void DoKeyPressed();
  void DoKeyReleased();
  // The keyboard drops its hold on this key (a load discards every key):
  // unlatched and drawn released, without events or input.
  void ForgetLatch();

  void SetScale(int scale) override;
  void ChangeScale(int multiplier, int divisor) override;
  void PaintTo(Canvas& canvas, const Rect& r) override;
  void BackgroundChanged();

  void Assign(const TPersistent& source) override;
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) override;
  TComponent* GetChildOwner() override { return this; }

  void ReadCaptionList(TReader& reader);
  void WriteCaptionList(TWriter& writer) const;
  void ReadKeystrokeList(TReader& reader);
  void WriteKeystrokeList(TWriter& writer) const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  TNotifyEvent OnKeyReleased;
  TNotifyEvent OnKeyPressed;

 private:
  // The first compiled record, or null for an empty tree.
  const InputRecord* firstRecord() const;
  const Graphic& backgroundGraphic() const;

  std::unique_ptr<TqnKBCaptionList> caption_;
  std::unique_ptr<TqnKBBevel> releasedBevel_;
  std::unique_ptr<TqnKBBevel> pressedBevel_;
  TKeyState keyState_ = ksReleased;
  int pressedOffsetY_ = 2;
  int pressedOffsetX_ = 2;
  std::unique_ptr<TPicture> background_;
  bool closeKeyboard_ = false;
  TKeytype keyType_ = ktNormal;
  bool moveKeyboard_ = false;
  WeakRef<TqnKBPage> selectPage_;
  std::unique_ptr<TqnKBKeystrokes> keystrokes_;
  bool latched_ = false;
  WeakRef<TqnKBPageControl> closePage_;
  bool repeating_ = false;
  bool tracking_ = false;

  std::unique_ptr<std::vector<std::string>> pendingCaptionNames_;
  // The keyboard that holds something of this key (a latch, a repeat), whose
  // sender is told when the key is destroyed so that nothing stays down.
  friend class KeySender;
  WeakRef<TqnKBKeyboard> heldBy_;
  mutable std::unique_ptr<Graphic> graphicCache_;
};


}  // namespace clavo::model
