#pragma once
// The designer's editing windows as the inspector's property editors see
// them: the caption, indicator and keystroke editors live on as children of
// the main window and are found again by what they edit (a second request
// brings the same window to the front); the sound editor is a modal dialog
// working on a copy. The Qt main window implements this; tests use a
// recording fake.
#include <string>
#include <vector>

namespace clavo::model {
class TqnKBCaptionList;
class TqnKBControl;
class TqnKBKey;
class TqnKBKeyboard;
class TqnKBSound;
}  // namespace clavo::model

namespace clavo::designer {

class EditorWindows {
 public:
  virtual ~EditorWindows() = default;
  // Opens (or brings to the front) the caption editor of `list`, a caption
  // list held by `object` (a key's Caption, an indicator's On/OffCaption).
  virtual void OpenCaptionEditor(model::TqnKBControl& object, model::TqnKBCaptionList& list) = 0;
  // Opens (or brings to the front) the indicator state editor of `keyboard`.
  virtual void OpenIndicatorEditor(model::TqnKBKeyboard& keyboard) = 0;
  // Opens (or brings to the front) the keystroke editor of `key`.
  virtual void OpenKeystrokeEditor(model::TqnKBKey& key) = 0;
  // Shows the sound dialog modally on a copy of `sound`; when the user
  // confirms, `sound` takes over the edited copy and true is returned.
  virtual bool EditSound(model::TqnKBSound& sound) = 0;
};

}  // namespace clavo::designer
