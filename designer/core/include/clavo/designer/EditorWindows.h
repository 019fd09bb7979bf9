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

// The script editor as the event rows use it (created on first use).
class ScriptEditorAccess {
 public:
  virtual ~ScriptEditorAccess() = default;
  // The keyboard whose script the editor currently shows, or nullptr.
  virtual model::TqnKBKeyboard* EditedKeyboard() const = 0;
  // The script's procedures that can handle an event with these parameters.
  virtual std::vector<std::string> GetProcList(const std::vector<std::string>& params) = 0;
  // Finds procedure `name` in the script, or appends one built from the
  // language's template, and puts the caret inside it.
  virtual void GotoProcedure(const std::vector<std::string>& params, const std::string& name) = 0;
  virtual void Show() = 0;
};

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
  // The script editor, created on first use; nullptr while the designer has
  // none.
  virtual ScriptEditorAccess* GetScriptEditor() = 0;
};

}  // namespace clavo::designer
